/*
 * RX's session folders, preferences files and applications are rebuilt in a scratch home, and the
 * tests ask which Connect folders are chosen and how the state is put into words. connectPlaces()
 * joins the standard folders with those that the preferences name, while RXConnectFacts reports on
 * settings, editors, folder contents and stray transfer files. The last test needs no folder: it
 * reads the open tab's file from a fake accessibility tree.
 */
#include "QMHost/PropertyList.h"
#include "QMPlatform/rx/RXConnectFacts.h"
#include "tests/support/FakeAccessibility.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using namespace std::string_literals;
using Lines = std::vector<std::string>;
using Found = std::vector<RXConnectPlace>;

class ConnectPlaces : public ::testing::Test {
protected:
    Path sessionData(int version) const {
        return rx.iZotopeFolder() / fmt::format("RX {} Audio Editor Session Data", version);
    }
    void makeFolder(const Path& folder) { must(files.makeFolders(folder)); }
    // Adds one key at a time, each edit taking the list that the one before returned. It begins
    // with an empty string, which edited() takes as a new list.
    void store(const Path& file, const PropertyDictionary& values) {
        std::string list;
        for (const auto& [key, value] : values)
            list = must(host::PropertyList::edited(list, key, value));
        scratch.write(file, list);
    }
    Path preferences(std::string_view domain) const { return host::PropertyList::preferencesFile(places.home, domain); }

    // The order counts: places comes from scratch, and rx and facts are built on files and places,
    // so these must be declared, and with that initialised, first.
    ScratchFolder scratch;
    host::PosixFileSystem files;
    host::Places places = scratch.places();
    RXConnectPlaces rx{files, places};
    RXConnectFacts facts{files, places};
    // A fixed date, so that the ages in folderFacts(now) come out exact.
    Date now{1'700'000'000};
};

TEST_F(ConnectPlaces, PrefersStandardFoldersThatExist) {
    // Nothing exists yet, so the one answer is RX 9's folder.
    EXPECT_EQ(rx.connectPlaces(), Found{{sessionData(9) / "Connect"}});
    // Session data folders without a Connect inside are both given; Ozone's Connect isn't RX's and
    // is passed over.
    makeFolder(sessionData(10));
    makeFolder(sessionData(11));
    makeFolder(rx.iZotopeFolder() / "Ozone/Connect");
    EXPECT_EQ(rx.connectPlaces(), (Found{{sessionData(10) / "Connect"}, {sessionData(11) / "Connect"}}));
    // A Connect that exists pushes out those that don't.
    makeFolder(sessionData(11) / "Connect");
    EXPECT_EQ(rx.connectPlaces(), Found{{sessionData(11) / "Connect"}});
}

TEST_F(ConnectPlaces, AddsEachFolderThatThePreferencesNameOnce) {
    const Path data = places.home / "Data";
    makeFolder(sessionData(9) / "Connect");
    // ~/Data holds a session folder for RX 11 but none for RX 10. So RX 11's place lies within
    // that folder, while RX 10's is ~/Data/Connect itself.
    makeFolder(data / "RX 11 Audio Editor Session Data");
    // The list contains zero bytes, so it needs the s suffix; a plain literal would be cut at the
    // first of them.
    const std::string binaryList =
        "bplist00\321\001\002_\020\030Option/SessionDataFolderV~/Data\010\013&\000\000\000\000\000\000\001\001\000\000\000\000\000\000\000\003\000\000\000\000\000\000\000\000\000\000\000\000\000\000\000-"s;
    scratch.write(preferences("com.izotope.RX10"), binaryList);
    store(preferences("com.izotope.RX11"), {{"Option/SessionDataFolder", "~/./Data"s}});
    // The key is recognised in lower case and under another prefix too.
    store(preferences("com.izotope.RX12"), {{"Paths/sessiondatafolder", "/Volumes/Fast"s}});
    // Two matching keys that disagree give no place for RX 7.
    store(preferences("com.izotope.RX7"), {{"A/SessionDataFolder", "/a"s}, {"B/SessionDataFolder", "/b"s}});
    // Already in the list as a standard folder, so it isn't added again.
    store(preferences("com.izotope.RX8"), {{"Option/SessionDataFolder", sessionData(9).string()}});
    // Not an RX domain, so its folder is ignored.
    store(preferences("com.izotope.Ozone9"), {{"Option/SessionDataFolder", "/c"s}});

    // The standard folder carries no version; the others carry the one from their domain and are
    // marked as custom. The ./ of RX 11's setting is kept, and /Volumes/Fast is mapped below
    // places.root.
    EXPECT_EQ(rx.connectPlaces(), (Found{{sessionData(9) / "Connect"},
                                         {data / "Connect", 10, true},
                                         {places.home / "./Data/RX 11 Audio Editor Session Data/Connect", 11, true},
                                         {places.root / "Volumes/Fast/Connect", 12, true}}));
}

TEST_F(ConnectPlaces, DescribesTheSettingsAndWhatIsInstalled) {
    EXPECT_EQ(facts.settingWords(), Lines{"no RX editor's preferences file found"});
    // Data where text belongs counts as not set. All 3 keys are counted, but only the two about
    // folders are named, each with the type it holds.
    store(preferences("com.izotope.RX10"),
          {{"Option/SessionDataFolder", PropertyData{"x"}}, {"TempFolder", ""s}, {"Zoom", 1.0}});
    store(preferences("com.izotope.RX11"), {{"Option/SessionDataFolder", "/Data"s}});
    // A damaged file still gets its line, with 0 keys read.
    scratch.write(preferences("com.izotope.RXPro"), "damaged");
    EXPECT_EQ(facts.settingWords(),
              (Lines{"RX 10 (com.izotope.RX10): not set, 3 keys read, of them \"Option/SessionDataFolder\" holds data, "
                     "\"TempFolder\" holds text",
                     "RX 11 (com.izotope.RX11): /Data", "RX 10 (com.izotope.RXPro): not set, 0 keys read"}));

    // The version comes from Info.plist; the app in the home folder has none and is given by name
    // alone. The Manuals folder isn't an .app and is left out.
    store(places.onHost("/Applications/iZotope RX 11 Audio Editor.app/Contents/Info.plist"),
          {{"CFBundleShortVersionString", "11.2.0"s}});
    makeFolder(places.home / "Applications/iZotope RX 10 Audio Editor.app");
    makeFolder(places.home / "Applications/iZotope RX Manuals");
    EXPECT_EQ(facts.installedEditors(), (Lines{"iZotope RX 11 Audio Editor 11.2.0", "iZotope RX 10 Audio Editor"}));
}

TEST_F(ConnectPlaces, DescribesEachConnectFolder) {
    const Path connect = sessionData(10) / "Connect";
    // Tab 10 is 20 − 10 = 10 s old and tab 3 is 17 s. The details run from newest to oldest and
    // stop at 8, so tab 3 is the last. Tab 10 has too few bytes for the four letters RF64, hence
    // "not read"; the other files have 7, as the … takes 3 in UTF-8.
    for (int tab = 1; tab <= 10; ++tab) {
        const Path file = connect / fmt::format("Mix [rx-connect] {} ready.wav", tab);
        must(files.setModified(scratch.write(file, tab == 10 ? "RF" : "RF64…"), now - 20 + tab));
    }
    scratch.write(connect / ".DS_Store", "");
    // Other names are listed too, cut to 70 characters, but .DS_Store is left out.
    scratch.write(connect / std::string(80, 'n'), "");
    makeFolder(sessionData(11));
    // Gives RX 11 a second entry: one for its standard folder, which has no Connect yet, and one
    // for the folder it is set to.
    store(preferences("com.izotope.RX11"), {{"Option/SessionDataFolder", "/Volumes/Fast"s}});
    // Of these only the folder Audio is reported; the hidden folder and the loose file are not.
    for (const char* name : {"Audio/a.wav", ".cache/b", "notes.txt"})
        scratch.write(places.onHost("/Volumes/Fast") / name, "");

    const auto folders = facts.folderFacts(now);
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[0].files, 10);
    EXPECT_EQ(folders[0].newestAge, 10);
    EXPECT_EQ(folders[0].others, Lines{std::string(70, 'n')});
    ASSERT_EQ(folders[0].detail.size(), 8);
    EXPECT_EQ(folders[0].detail.front(), "tab 10 ready, 2 bytes, not read, 10 s ago");
    EXPECT_EQ(folders[0].detail.back(), "tab 3 ready, 7 bytes, RF64, 17 s ago");
    EXPECT_EQ(folders[1], EditorInFront::ConnectFolder{.version = 11});
    EXPECT_EQ(folders[2], (EditorInFront::ConnectFolder{
                              .version = 11, .others = {"folder beside it: Audio"}, .setTo = "/Volumes/Fast"}));
}

TEST_F(ConnectPlaces, FindsTransferFilesThatNoWatcherWouldSee) {
    const Path old = rx.iZotopeFolder() / "Old/Connect";
    // Not reported are RX 10's Connect, which is a standard place, b, which lies one level deeper
    // in the temporary folder, and what is inside an .app.
    for (const Path& folder : {sessionData(10) / "Connect", old, places.onHost("/private/tmp/a"),
                               places.onHost("/private/tmp/a/b"), places.onHost("/Users/Shared/Tool.app")})
        scratch.write(folder / "Mix [rx-connect] 1 ready.wav", "");
    scratch.write(old / "[rx-connect].bak", "");
    places.temporary = places.onHost("/private/tmp");
    const Lines found = facts.connectFilesElsewhere();
    // Compared as sets, so the order of the folders doesn't matter. The 2 includes the .bak, which
    // bears the same mark in its name.
    EXPECT_EQ(std::set(found.begin(), found.end()), (std::set{"1 in /private/tmp/a"s, "2 in " + old.string()}));
}

TEST(RXOpenTab, IsTheMainWindowsDocument) {
    FakeAccessibility accessibility;
    standin::Element& application = accessibility.application(7);
    EXPECT_FALSE(RXConnectFacts::openTabFile(accessibility, 7));
    standin::Element& window = application.add({{"AXRole", "AXWindow"}});
    // A file URL loses its scheme and has its %20 decoded; text that's no URL is passed on as it
    // is, and empty text counts as no file.
    const std::pair<const char*, std::optional<std::string>> cases[]{
        {"file:///Users/u/a%20b.wav", "/Users/u/a b.wav"}, {"a%20b.wav", "a%20b.wav"}, {"", std::nullopt}};
    for (const auto& [document, file] : cases) {
        window.set("AXDocument", document);
        EXPECT_EQ(RXConnectFacts::openTabFile(accessibility, 7), file);
    }
}

} // namespace
} // namespace qm::testing
