/*
 * Takes an installed Quillmar through finding, postponing, skipping, downloading and installing an
 * update served over local HTTP. The fixture installs build 5 and publishes a signed build 7; a
 * test changes defaults or the served answers, launches the app, drives its menu and windows, and
 * at the end reads the build number from the bundle on disk. Defaults are set before the launch,
 * and log lines and windows serve as the points at which a test waits for the app.
 */
#include "QMCore/model/Updates.h"

#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Collections.h"
#include "QMHost/Bundle.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/ZipArchiver.h"
#include "standins/common/HttpServer.h"
#include "tests/harness/Controls.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/support/Must.h"
#include "tests/support/Releases.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using standin::HttpServer;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using Delivery = HttpServer::Response::Delivery;

/// Build 5, installed and used before, and a server that offers build 7.
struct Updates : ::testing::Test {
    // The installed bundle carries the feed's address and the public key of this publisher, so a
    // release signed by another Publisher doesn't match it. Marking Getting Started as shown makes
    // the app one that was used before.
    Updates() {
        app.copyBundle(stage.places().onHost("/Applications"), {{"CFBundleVersion", std::string("5")},
                                                                {"QMUpdateFeedURL", server.url("/feed.json")},
                                                                {"QMUpdatePublicKey", publisher.publicKey()}});
        app.setDefaults({{std::string(GettingStarted::shownKey), true}});
        publish(publisher, "7", zipOf(bundleEntries("7")));
    }

    // Replaces both answers of the server at once. The new archive is a fresh Response, so a
    // delivery that was set earlier goes back to its default; set a stalled or cut-off delivery
    // after publishing, not before. The build given here is what the feed announces, and the zip
    // may hold another.
    void publish(const Publisher& signer, std::string_view build, const std::string& zip) {
        feed.body = Publisher::feed({signer.release(build, server.url("/Quillmar.zip"), zip)});
        archive = {.body = zip};
    }
    /// Nothing may lie beside the bundle.
    std::string installedBuild() const {
        // A leftover beside the bundle fails the test but still lets the build be read. Call this
        // once the app has ended, when an installation has had its chance to tidy up.
        EXPECT_THAT(must(files.names(app.bundle.parent())), ElementsAre("Quillmar.app"));
        return host::Bundle::at(app.bundle, files).buildVersion().value_or("none");
    }
    bool relaunched() const { return files.exists(stage.home() / "relaunched"); }

    TestApplication application;
    Publisher publisher;
    HttpServer::Response feed;
    HttpServer::Response archive;
    // The handler reads both answers anew at a request, so a test can change them while the app
    // runs. They are declared before the server and thus outlive it. Whatever path isn't the feed
    // gets the archive.
    HttpServer server{
        [this](const HttpServer::Request& request) { return request.path == "/feed.json" ? feed : archive; }};
    Stage stage;
    host::PosixFileSystem files;
    QuillmarApp app{stage};
    // The process is asked for at the time of use, since the app isn't launched yet when the
    // fixture is built.
    Controls controls{stage, [this] { return app.pid(); }};
};

TEST_F(Updates, AFoundUpdateIsSaidInTheMenuLeftForLaterAndSkipped) {
    const std::string line = "Update available: Quillmar 1.7…";
    app.launch();
    app.waitForLog("UPDATES · checked daily, a new version is said in the menu");
    app.waitForLog("UPDATES · found 1.7 (build 7) by the daily check · said in the menu, no window");
    controls.waitFor({.containing = ", update available", .identifier = "statusItem"});
    // The status item has already announced the update, so a window that came with it would be
    // found here.
    EXPECT_FALSE(controls.find({.title = "Install Now", .role = "AXButton"}));
    app.waitForLog("UPDATES note · New: Quillmar checks for updates once a day");

    controls.chooseFromMenu({line});
    // A screen reader hears the offer by its question.
    controls.waitFor({.containing = "Proxies take less room.", .window = "Quillmar 1.7 is available"});
    controls.click("Later");
    app.waitForLog("UPDATES · 1.7 left for later · it stays in the menu");
    EXPECT_THAT(controls.statusItem().toolTip, Not(HasSubstr("update available")));

    // Choosing the line a second time shows that "Later" kept it in the menu, though the tool tip
    // no longer mentions the update. Skipping is what takes the line away.
    controls.chooseFromMenu({line});
    controls.click("Skip This Version");
    app.waitForLog("UPDATES · 1.7 skipped by the user");
    EXPECT_THAT(controls.menuTitles(), Not(Contains(line)));
    app.quit();
    EXPECT_EQ(installedBuild(), "5");
    EXPECT_EQ(lookUp(app.defaults(), UpdatesNote::shownKey), PropertyValue(true));
}

TEST_F(Updates, ADownloadedUpdateIsInstalledAtQuit) {
    app.setDefaults({{"UpdatesDownloadAutomatically", true}});
    app.launch();
    app.waitForLog("UPDATES · 1.7 (build 7) downloaded · installs when Quillmar quits");
    controls.chooseFromMenu({"Quillmar 1.7 installs when you quit · Install Now…"});
    controls.click("Install at Quit");
    app.waitForLog("UPDATES · 1.7 left for later · installs when Quillmar quits");
    // Read straight from the bundle, because installedBuild() also demands an empty folder around
    // it, and the downloaded update is still waiting to be installed.
    EXPECT_EQ(host::Bundle::at(app.bundle, files).buildVersion(), "5");

    controls.chooseFromMenu({"Quit Quillmar"});
    EXPECT_TRUE(app.waitForExit().succeeded());
    // The build is read as soon as the process has ended, so the installation can't be left to
    // finish later.
    EXPECT_EQ(installedBuild(), "7");
    EXPECT_FALSE(relaunched());
    EXPECT_THAT(app.logLines("UPDATES note"), IsEmpty());
}

TEST_F(Updates, InstallingNowCanBeCancelledAndOtherwiseOpensTheNewVersion) {
    app.setDefaults({{"UpdatesCheckAutomatically", false}});
    QuillmarApp next(stage);
    // This update has to start and log its own build, so it is zipped from a second copy of the
    // app bundle that differs in its version.
    next.copyBundle(stage.folder(), {{"CFBundleVersion", std::string("7")}});
    must(host::ZipArchiver().zip(next.bundle, stage.folder() / "next.zip"));
    publish(publisher, "7", must(files.read(stage.folder() / "next.zip")));
    // A download that doesn't finish keeps its window open long enough to look at the menu and to
    // cancel.
    archive.delivery = Delivery::stalled;
    app.launch();
    controls.chooseFromMenu({"Check for Updates…"});
    controls.click("Install Now");
    controls.waitFor({.title = "Downloading Quillmar 1.7…", .role = "AXWindow"});
    const std::vector<Control> rows = controls.menuRows();
    EXPECT_TRUE(firstWhere(rows, [](const Control& row) { return row.title == "Check for Updates…" && !row.enabled; }));
    controls.click("Cancel");
    controls.waitUntilGone({.title = "Cancel"});

    archive.delivery = Delivery::whole;
    controls.chooseFromMenu({"Check for Updates…"});
    controls.click("Install Now");
    app.waitForLog("LAUNCH · Quillmar build 7");
    EXPECT_TRUE(app.waitForExit().succeeded());
    EXPECT_EQ(installedBuild(), "7");
    EXPECT_THAT(app.logLines("without QUIT"), IsEmpty());
    // Neither the cancelled download nor the finished one may be logged as a check that failed.
    EXPECT_THAT(app.logLines("check ended"), IsEmpty());
}

TEST_F(Updates, NothingDoubtfulIsInstalled) {
    // A copy, because the cases below overwrite the archive.
    const std::string good = archive.body;
    std::vector<ZipEntry> escaping = bundleEntries("7");
    escaping.push_back({"../escaped", "!"});
    // The cases run in this order: the cut-off delivery lasts until the next publish() resets it.
    // The second is signed with a key that the bundle doesn't hold, the third announces build 7
    // but packs build 4, and the fourth has an entry that climbs out of its folder.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"couldn't be downloaded", [&] { archive.delivery = Delivery::cutOff; }},
        {"isn't signed", [&] { publish(Publisher(), "7", good); }},
        {"another version", [&] { publish(publisher, "7", zipOf(bundleEntries("4"))); }},
        {"doesn't stay inside", [&] { publish(publisher, "7", zipOf(escaping)); }}};

    app.setDefaults({{"UpdatesCheckAutomatically", false}});
    app.launch();
    for (const auto& [words, spoil] : cases) {
        spoil();
        controls.chooseFromMenu({"Check for Updates…"});
        controls.click("Install Now");
        controls.waitFor({.containing = words});
        controls.click("OK");
        EXPECT_THAT(app.waitForLog(words), HasSubstr("UPDATES · check ended: "));
    }

    // Signed properly but older than the installed 5, so it counts as no update rather than as an
    // error.
    publish(publisher, "4", zipOf(bundleEntries("4")));
    controls.chooseFromMenu({"Check for Updates…"});
    controls.waitFor({.title = "Quillmar is up to date"});
    controls.click("OK");
    app.quit();
    EXPECT_EQ(installedBuild(), "5");
    EXPECT_FALSE(relaunched());
}

} // namespace
} // namespace qm::testing
