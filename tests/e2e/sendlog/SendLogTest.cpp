/*
 * Drives Quillmar end to end through its Send Log panel, with a local server in place of the
 * upload service. Scene ties the studio, that server and the user's desktop together: its
 * constructor gives the app the server's address, and a test starts the app afterwards. A test
 * then acts through the controls and checks the outcome on three sides: the alerts shown, the
 * lines logged, and the zip itself, taken from the server's posts or from the desktop. The first
 * test looks for private names in the pack, the second for a zip that outlives each failed upload.
 */
#include "QMCore/support/Addresses.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Studio.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

#include <set>

namespace qm::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;
using ::testing::MatchesRegex;
using ::testing::Not;

/// Quillmar in the studio, built with the address of a stand-in log drop.
struct Scene {
    // The members below are initialised in the order of their declaration before this body runs,
    // so the drop is already up and can tell its address. The app reads that address from the
    // bundle, so a test may launch it only after this.
    explicit Scene(StudioOptions options = {}) : studio(std::move(options)) {
        studio.app.copyBundle(stage.places().onHost("/Applications"),
                              {{"QMLogUploadURL", drop.tell("url")}, {"QMLogUploadKey", std::string("open sesame")}});
    }

    // Must stay first: stage and controls refer into it, and drop starts on its stage. Being first
    // it is also destroyed last, after the peer that runs on it.
    Studio studio;
    Stage& stage = studio.stage;
    Controls& controls = studio.controls;
    Peer drop = stage.start("logdrop", {"--key", "open sesame"});
    host::PosixFileSystem files;

    void openPanel() {
        studio.app.markLog();
        controls.chooseFromMenu({"Send Log…"});
        controls.waitFor({.title = "Send Your Log", .role = "AXWindow"});
    }

    /// Waits for the alert, presses the button, and waits until it has gone.
    void answer(const std::string& title, const std::string& text, std::string_view button = "OK") {
        controls.waitFor({.title = title});
        controls.waitFor({.title = text});
        controls.click(button);
        controls.waitUntilGone({.title = text});
    }

    // Asks the drop anew on every call, so an index counts from the scene's first upload. Refused
    // uploads are listed too.
    Json::Array posts() { return must(Json::parse(drop.tell("posts"))).elements(); }
    static Path bodyOf(const Json& post) { return Path(must(post["file"].as<std::string>())); }

    /// Where the user's folders file puts the desktop: ~/Desktop unless the test moves it.
    Path desktop = stage.home() / "Desktop";

    // The parent folders are made first, so a test can name a deep path in a home that doesn't
    // have it yet.
    void put(const Path& file, std::string_view text) {
        must(files.makeFolders(file.parent()));
        must(files.writeAtomically(file, text));
    }

    // Polls, because the app writes the zip some time after the click. The first match is
    // returned, so a test that expects a second zip must remove the earlier one, or it gets the
    // old one back.
    Path zipOnDesktop() {
        std::vector<std::string> names;
        const auto isZip = [](const std::string& name) {
            return name.starts_with("Quillmar log ") && name.ends_with(".zip");
        };
        // The assignment inside the condition leaves the matching names in the vector. A desktop
        // that can't be listed falls back to the vector, empty until a zip is found, and so counts
        // as no zip yet.
        EXPECT_TRUE(
            eventually([&] { return !(names = filtered(files.names(desktop).value_or(names), isZip)).empty(); }));
        // If the wait ran out the vector is empty, and at() throws here instead of reading past
        // the end.
        return desktop / names.at(0);
    }

    /// The zip's listing and all its contents, as an independent program reads them.
    std::string unzipped(const Path& zip) {
        std::string text;
        // -Z1 lists the names in the archive one to a line, and -p prints the contents of the
        // files. Joined in one text, a search covers a name that leaks through a file's name as
        // well as one inside a file.
        for (const char* mode : {"-Z1", "-p"}) {
            const host::ProcessOutput unzip = stage.run({Path("unzip"), {mode, zip.string()}});
            EXPECT_TRUE(unzip.status.succeeded());
            text += unzip.output;
        }
        return text;
    }

    // What packing may leave in the temporary folder, by either prefix. The tests expect none once
    // a send has ended.
    std::vector<std::string> workingFolders() {
        return filtered(must(files.names(stage.places().temporary)), [](const std::string& name) {
            return name.starts_with("qm-logpack-") || name.starts_with("Quillmar log");
        });
    }
};

// Collects the codes that stand in for names, such as CLIP-0a1b2c: a kind, a dash and six
// lowercase hex digits. The set drops repeats, so two packs compare by which codes they hold and
// not by how often.
std::set<std::string> codesIn(std::string_view text) {
    const auto codes = mapped(Regex("(?:SESSION|CLIP|MOVIE|FILE|FOLDER|DRIVE)-[0-9a-f]{6}").allMatches(text),
                              [](const RegexMatch& code) { return code[0]; });
    return {codes.begin(), codes.end()};
}

// Plants distinctive names wherever the app may meet them, sends a log, and searches the pack for
// them. A second pack with the real names kept is the control: a name missing there was never
// logged, and its absence from the first pack would mean nothing.
TEST(SendLog, NoNameOfARealSendLeavesTheMachine) {
    // The last folder is in Unicode's decomposed form, where é is an e and a combining accent.
    // With its spaces, comma and parentheses it defeats a replacement that compares bytes or ends
    // a path at the first space.
    const std::string folder = "/Volumes/Völund's Raid/" + nfd("Œdipe Rêvé, l’été (final)");
    Scene scene({.movieFile = folder + "/Xanthé's Cut-v7.mov"});
    Studio& studio = scene.studio;
    studio.session.name = "Zoë's Quagmire";
    studio.session.path = folder + "/Zoë's Quagmire.ptx";
    studio.session.tracks[0].name = "Ysolde Boom";
    studio.session.tracks[0].clips[0].name = "Ångström’s Yodel";
    studio.session.tracks[0].clips[1].name = "Jabberwock_07";
    studio.proTools.open(studio.session);
    scene.stage.setVariable("LOGNAME", "ozymandias");
    // macOS's crash reports, in JSON with escaped slashes and plain, named after the computer.
    const Path reports = scene.stage.home() / "Library/Logs/DiagnosticReports";
    // The same home in the spelling of the JSON reports, so /a/b becomes \/a\/b. Both spellings
    // are searched for at the end.
    const std::string home = replaceAll(scene.stage.home().string(), "/", "\\/");
    // The raw string is broken off twice to insert the home folder. The last path holds escaped
    // quotes, so its end isn't at the first quote mark.
    scene.put(reports / "Quillmar_2026-03-14-090503_Ozymandias-iMac.ips",
              R"({"app_name":"Quillmar","bug_type":"309"}
{
  "procPath" : "\/Users\/ozymandias\/Applications\/Quillmar.app\/Contents\/MacOS\/Quillmar",
  "userPath" : ")" +
                  home + R"(\/Library\/Caches",
  "usedImages" : [{"path" : "\/Volumes\/Quetzal Drive\/Plug-Ins\/Marzipan.vst3\/Contents\/MacOS\/Marzipan"},
                  {"path" : ")" +
                  home + R"(\/Library\/Audio\/Plug-Ins\/Components\/Gizmo.component\/Contents\/MacOS\/Gizmo"}],
  "lastPath" : "\/Volumes\/Quetzal Drive\/The \"Hurlothrumbo\" Ending\/x.mov"
}
)");
    // And one from a computer named like a word of the log.
    scene.put(reports / "Quillmar_2026-03-14-090504_send.crash", "Path: /Volumes/Quetzal Drive/x\n");
    scene.put(reports / "Quillmar_2026-03-14-090503_Ozymandias-iMac.crash",
              "Path: /Users/ozymandias/Applications/Quillmar.app/Contents/MacOS/Quillmar\n"
              "0x1 - 0x2 Marzipan <12ab> /Volumes/Quetzal Drive/Plug-Ins/Marzipan.vst3/Contents/MacOS/Marzipan\n");
    // Offline media in three more places: a mounted drive, another home folder and the home of the
    // stage.
    studio.session.link({.path = "/media/ozymandias/Kumquat SSD/Früher Schnitt.mov", .length = 50, .online = false})
        .link({.path = "/home/ozymandias/Widdershins/Gazpacho.mov", .length = 50, .online = false})
        .link({.path = (scene.stage.home() / "Movies/Pumpernickel.mov").string(), .length = 50, .online = false});
    studio.proTools.update(studio.session);
    studio.start();

    // Provokes log lines about failures as well as successes, since those quote names too: a file
    // opened beside the send's own tabs, then a clip whose length was changed to 1000 frames so
    // that it can't be mapped.
    studio.send(0, 1);
    studio.editor.open("Señor Vuvuzela.wav", {.frames = 48000});
    studio.app.waitForLog("is not a tab of this send");
    studio.editor.showTab(1);
    studio.sendBack();
    std::vector<Clip> misfit = studio.select();
    misfit[0].frames = 1000;
    studio.editor.closeTabs();
    studio.editor.send(misfit);
    studio.app.waitForLog("MAP failed");

    scene.openPanel();
    scene.controls.fill({.identifier = "name"}, "Al Ng");
    scene.controls.fill({.identifier = "email"}, "al@post.example");
    scene.controls.fill({.identifier = "note"}, "It froze & stayed.");
    scene.controls.click("Send");
    scene.answer("Sent. Thanks!", "Your log arrived. You'll hear back at al@post.example.");
    studio.app.waitForLog("LOG · sent · log-1");
    EXPECT_THAT(scene.workingFolders(), IsEmpty());

    const Json post = scene.posts().at(0);
    // The patterns are regular expressions that must match the whole value, hence the escaped
    // dots. The form's fields travel percent-encoded: "It froze & stayed." arrives with %20 for a
    // space and %26 for the ampersand. A missing header reads as empty, which none of the patterns
    // accepts.
    const std::pair<const char*, const char*> headers[]{{"content-type", "application/zip"},
                                                        {"x-qm-key", "open sesame"},
                                                        {"x-qm-name", "Al%20Ng"},
                                                        {"x-qm-email", "al%40post\\.example"},
                                                        {"x-qm-note", "It%20froze%20%26%20stayed\\."},
                                                        {"x-qm-build", "[0-9]+"},
                                                        {"x-qm-macos", "[^.]+\\.[^.]+\\.[^.]+"}};
    for (const auto& [name, pattern] : headers)
        EXPECT_THAT(post["headers"][name].as<std::string>().value_or(""), MatchesRegex(pattern)) << name;
    const std::string pack = scene.unzipped(Scene::bodyOf(post));
    // Replacing names must leave the log useful. SEND has to survive although one report's
    // computer is called "send", while that report's own file name must not.
    for (const char* part :
         {"/Quillmar.log\n", "/Names.txt\n", " RX.tsv\n", " (video track lines).txt\n", "MAP ok · ",
          "LOG · at packing · ", "  SEND · RX · ", "RX Connect plug-ins Pro Tools loaded: ", "It froze & stayed.\n"})
        EXPECT_THAT(pack, HasSubstr(part));
    EXPECT_THAT(pack, Not(HasSubstr("_send.crash")));

    scene.openPanel();
    scene.controls.click("Keep the real file and session names");
    scene.controls.click("Show the Zip in Finder");
    const Path plainZip = scene.zipOnDesktop();
    const std::string plain = scene.unzipped(plainZip);
    // Names are searched word by word, so one that was replaced only in part is still caught.
    for (const std::string& name : std::vector<std::string>{"Völund",
                                                            "Raid",
                                                            "Œdipe",
                                                            "Rêvé",
                                                            "l’été",
                                                            "Xanthé",
                                                            "Zoë",
                                                            "Quagmire",
                                                            "Ysolde",
                                                            "Ångström",
                                                            "Yodel",
                                                            "Jabberwock",
                                                            "ozymandias",
                                                            "Kumquat",
                                                            "Früher",
                                                            "Widdershins",
                                                            "Gazpacho",
                                                            "Pumpernickel",
                                                            "Vuvuzela",
                                                            "Quetzal",
                                                            "Marzipan",
                                                            "Hurlothrumbo",
                                                            home,
                                                            scene.stage.home().string(),
                                                            scene.stage.places().root.string()}) {
        EXPECT_TRUE(containsIgnoringCase(plain, name)) << name << " was never logged, so it proves nothing";
        EXPECT_FALSE(containsIgnoringCase(pack, name)) << name << " is in the pack";
    }

    // Removed so that the next search of the desktop can't return this zip. The restart then shows
    // that codes outlast the process: the log has grown since, so the new pack may hold more
    // codes, but must hold the earlier ones.
    must(scene.files.remove(plainZip));
    studio.app.quit();
    studio.launch();
    scene.openPanel();
    scene.controls.click("Show the Zip in Finder");
    // Any set contains the empty set, so without this the next check would pass on a pack with no
    // codes.
    EXPECT_THAT(codesIn(pack), Not(IsEmpty()));
    EXPECT_THAT(codesIn(scene.unzipped(scene.zipOnDesktop())), IsSupersetOf(codesIn(pack)));
    // Still one upload: showing a zip in Finder sends nothing.
    EXPECT_EQ(scene.posts().size(), 1);
}

// Takes the upload through three failures in turn: a busy drop, a refusal and no connection. The
// scene's desktop and the folders file must name the same moved folder before the launch.
TEST(SendLog, AZipThatIsNotSentIsNeverLost) {
    Scene scene({.defaults = {{"logSenderEmail", std::string("al@post.example")}}});
    scene.desktop = scene.stage.home() / "Bureau";
    scene.put(scene.stage.home() / ".config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Bureau\"\n");
    scene.studio.launch();
    const auto send = [&] {
        scene.openPanel();
        scene.controls.click("Send");
    };
    const auto request = [](const Path& zip) {
        return fmt::format("The zip is on your Desktop ({}). Please email it to {}, with a line on what happened.",
                           zip.name(), addresses::supportEmail);
    };

    // The refusal covers one request, so Try Again succeeds without another word to the drop.
    scene.drop.tell("refuse", 503);
    send();
    scene.answer("Your log wasn't sent",
                 "The log drop is busy right now (503).\n\nYour log is packed and nothing is lost. Choose Try Again in "
                 "a minute, or keep the zip to email later.",
                 "Try Again");
    scene.answer("Sent. Thanks!", "Your log arrived. You'll hear back at al@post.example.");
    scene.studio.app.waitForLog(
        "LOG · send failed · the log drop refused it (503: no reason given) · Try Again offered");
    scene.studio.app.waitForLog("LOG · trying again");

    scene.drop.tell("refuse", 403, "wrong key");
    send();
    // The alert names the zip, so the file has to be found before the expected text can be put
    // together.
    const Path refused = scene.zipOnDesktop();
    scene.answer("The log couldn't be sent", "the log drop refused it (403: wrong key).\n\n" + request(refused));
    // Index 2 is this upload: 0 was the one refused with 503 and 1 its second try. The zip on the
    // desktop must equal, byte for byte, what was uploaded.
    EXPECT_EQ(must(scene.files.read(refused)), must(scene.files.read(Scene::bodyOf(scene.posts().at(2)))));
    must(scene.files.remove(refused));

    scene.drop.tell("service", false);
    send();
    scene.answer("Your log wasn't sent: this Mac isn't online",
                 "Your log is packed and nothing is lost. Connect to the internet and choose Try Again, or keep the "
                 "zip to email later.",
                 "Keep the Zip");
    // Looked up after the button is pressed, because keeping the zip is the user's choice here.
    const Path kept = scene.zipOnDesktop();
    scene.answer("The zip is on your Desktop", request(kept));
    scene.studio.app.waitForLog("LOG · the zip is kept for email · not sent");
    EXPECT_THAT(scene.unzipped(kept), HasSubstr("LOG · packing · names replaced"));
    EXPECT_THAT(scene.workingFolders(), IsEmpty());
}

} // namespace
} // namespace qm::testing
