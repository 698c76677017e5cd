/*
 * Checks the chores around the application itself: the offer to move it, opening at login, the
 * update choice, the usage label and the wrapping of menu lines.
 */
#include "QMCore/model/FirstRun.h"
#include "QMCore/model/MenuLines.h"
#include "QMCore/model/ProcessStats.h"
#include "QMCore/model/Updates.h"
#include "tests/support/MemoryDefaults.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(InstallPlace, OffersTheMoveOnlyOutsideAnApplicationsFolder) {
    // Only the system's folder and the user's own count, and the name must match as a whole, so
    // ApplicationsOld does not.
    const std::pair<const char*, bool> cases[] = {
        {"/Applications/Audio/Quillmar.app", false},
        {"/Users/kim/Applications/Quillmar.app", false},
        {"/Users/lee/Applications/Quillmar.app", true},
        {"/ApplicationsOld/Quillmar.app", true},
    };
    for (const auto& [path, offered] : cases) {
        EXPECT_EQ(InstallPlace::offersMove({.bundlePath = path, .home = "/Users/kim"}), offered) << path;
        EXPECT_FALSE(InstallPlace::offersMove({.bundlePath = path, .suppressed = true, .home = "/Users/kim"}));
    }
}

TEST(OpenAtLogin, IsAddedOnceAndOnlyFromTheSystemsApplications) {
    testing::MemoryDefaults defaults;
    // A refused place does not use up the one chance; the defaults remember only the later
    // success.
    EXPECT_FALSE(OpenAtLogin::addOnFirstLaunch("/Users/kim/Applications/Quillmar.app", defaults));
    EXPECT_TRUE(OpenAtLogin::addOnFirstLaunch("/Applications/Quillmar.app", defaults));
    EXPECT_FALSE(OpenAtLogin::addOnFirstLaunch("/Applications/Quillmar.app", defaults));
}

TEST(UpdateChoice, SurvivesTheUpdatersTwoFlags) {
    for (const UpdateChoice choice : allUpdateChoices)
        EXPECT_EQ(updateChoice(checks(choice), installs(choice)), choice);
    // Installing without checking matches no choice and falls back to manual.
    EXPECT_EQ(updateChoice(false, true), UpdateChoice::manual);
}

TEST(ProcessStats, GivesTheShareBetweenTwoSamples) {
    const ProcessStats first{.cpuSeconds = 1, .wall = 100};
    // 0.314 CPU seconds over 10 seconds is 3.14%, and 90177536 bytes are 86 times 1048576. No time
    // passed, or a falling CPU count, gives 0.
    EXPECT_EQ(ProcessStats::label(first, {1.314, 90'177'536, 110}), "CPU 3.1% · RAM 86 MB");
    EXPECT_EQ(ProcessStats::cpuPercent(first, {2, 0, 100}), 0);
    EXPECT_EQ(ProcessStats::cpuPercent(first, {0, 0, 110}), 0);
}

TEST(MenuLines, WrapByCharactersAndEndInAnEllipsis) {
    // Width counts visible characters, so an accented e or a flag is one. A word over 5 is split,
    // and its rest shares a line with the next word. When text is left after the third line, the
    // ellipsis must fit within the 5, so "three" becomes "thre…".
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"  ", {}},
        {"ab  cd e\tf", {"ab cd", "e\tf"}},
        {"a bcdefgh i", {"a", "bcdef", "gh i"}},
        {"abcdefghij", {"abcde", "fghij"}},
        {"e\u0301e\u0301 🇸🇪🇸🇪 x", {"e\u0301e\u0301 🇸🇪🇸🇪", "x"}},
        {"one two three four", {"one", "two", "thre…"}},
        {"three seven on eight", {"three", "seven", "on…"}},
    };
    for (const auto& [text, lines] : cases)
        EXPECT_EQ(MenuLines::wrap(text, 5, 3), lines) << text;
}

} // namespace
} // namespace qm
