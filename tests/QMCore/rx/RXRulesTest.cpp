/*
 * Checks the rules for recognising an edition by name, for turning its session data setting into a
 * folder, and for deciding how much to read on each look. The functions under test take their
 * input as plain values, so the tests need no running editor and no file system. Tables hold one
 * input and its expected result per row, and the row's input is printed on a failure.
 */
#include "QMCore/rx/RXEdition.h"
#include "QMCore/rx/RXReadThrift.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

constexpr auto none = std::nullopt;

TEST(RXEdition, ReadsTheVersionFromEachKindOfName) {
    using namespace RXEdition;
    // Each reader matches the whole name, so a suffix such as ".beta" or " 2" gives none. Letter
    // case matters in a bundle ID but not in a preferences domain. "RXPro" counts as version 10 in
    // both.
    const struct {
        std::optional<std::int64_t> (*read)(std::string_view);
        const char* name;
        std::optional<std::int64_t> version;
    } cases[]{
        {versionOfBundleID, "com.izotope.RX11", 11},
        {versionOfBundleID, "com.izotope.RXPro", 10},
        {versionOfBundleID, "com.izotope.RX", none},
        {versionOfBundleID, "com.izotope.rx11", none},
        {versionOfBundleID, "com.izotope.RX11.beta", none},
        {versionOfPreferencesDomain, "COM.IZOTOPE.RX9", 9},
        {versionOfPreferencesDomain, "com.izotope.RXPro", 10},
        {versionOfPreferencesDomain, "com.izotope.RX-10", none},
        {versionOfSessionDataFolder, "RX 9 Audio Editor Session Data", 9},
        {versionOfSessionDataFolder, "RX Audio Editor Session Data", none},
        {versionOfSessionDataFolder, "RX 9 Audio Editor Session Data 2", none},
        {versionOfAppName, "iZotope RX 11 Audio Editor.app", 11},
        {versionOfAppName, "RX Pro for RX 10", none},
    };
    for (const auto& each : cases)
        EXPECT_EQ(each.read(each.name), each.version) << each.name;
}

TEST(RXEdition, TurnsTheSessionDataSettingIntoAConnectFolder) {
    // Blanks and trailing slashes go, "~/" becomes the home folder passed in, and "Connect" is
    // appended. File URLs are percent-decoded; a bare "%" or an encoded NUL spoils the whole
    // setting. Naming the usual folder itself gives none, as do relative paths and another user's
    // home.
    const std::pair<const char*, std::optional<std::string>> cases[]{
        {" ~/RXData//\n", "/Users/u/RXData/Connect"},
        {"file:///Volumes/Fast/RX%20Dat%C3%A4/", "/Volumes/Fast/RX Datä/Connect"},
        {"file:///Volumes/100%", none},
        {"file:///Volumes/a%00b", none},
        {"/usual/", none},
        {"~other/RXData", none},
        {"RXData", none},
        {"  ", none},
    };
    for (const auto& [setting, folder] : cases)
        EXPECT_EQ(RXEdition::customConnectFolder(setting, "/usual", "/Users/u"), folder) << setting;
}

TEST(RXReadThrift, GradesEachLook) {
    using namespace RXReadThrift;
    // Starts from a state in which everything happened long enough ago, so each case shows the
    // effect of just the facts it changes.
    const auto lookWith = [](auto change) {
        LookFacts quiet{.haveReading = true, .sinceInput = 5, .sinceChange = 5, .sinceClock = 0.5, .sinceWhole = 0.25};
        change(quiet);
        return look(quiet);
    };
    EXPECT_EQ(lookWith([](auto& f) { f.sinceInput = 0.1; }), Look::none) << "input for another application";
    EXPECT_EQ(lookWith([](auto& f) { f.haveReading = false; }), Look::whole);
    EXPECT_EQ(lookWith([](auto& f) { f.cameToFront = true; }), Look::whole);
    EXPECT_EQ(lookWith([](auto& f) { f.held = true; }), Look::whole);
    // While held, a whole look is due again after 0.25 s, as the case above shows, but not yet
    // after 0.2 s.
    EXPECT_EQ(lookWith([](auto& f) { f.held = true, f.sinceWhole = 0.2; }), Look::digits);
    EXPECT_EQ(lookWith([](auto& f) { f.frontmost = true, f.sinceInput = 0.5; }), Look::whole);
    EXPECT_EQ(lookWith([](auto& f) { f.sinceChange = 0.5; }), Look::digits);
    EXPECT_EQ(lookWith([](auto& f) { f.sinceClock = 0.95; }), Look::digits);
    // The same clock age asks for digits alone while the last whole look is recent, and for a
    // whole one once that is 10 s old.
    EXPECT_EQ(lookWith([](auto& f) { f.sinceClock = 0.95, f.sinceWhole = 10; }), Look::whole);
}

TEST(RXReadThrift, SumsUpWhatAFollowCost) {
    constexpr std::uint64_t mebibyte = 1 << 20;
    // 90 seconds print as 1.5 min, and 360 reads over 1200 looks as 0.3 a look.
    EXPECT_EQ(RXReadThrift::summary({"RX", 815 * mebibyte, 812 * mebibyte, 90, 1200, 360, true}),
              "RX MEMORY · 815 MB → 812 MB (−3 MB) over 1.5 min · 1200 looks · 360 reads of RX's own interface "
              "(0.3 a look) · thrift on");
    // A start of 0 bytes means that memory couldn't be read, so no difference is printed. With 0
    // looks the ratio is left out, as it would divide by zero.
    EXPECT_EQ(RXReadThrift::summary({.editor = "RX", .startBytes = 0, .endBytes = mebibyte, .on = false}),
              "RX MEMORY · not readable at both ends of the send · 0 looks · 0 reads of RX's own interface · "
              "thrift OFF (RXReadThrift off)");
}

} // namespace
} // namespace qm
