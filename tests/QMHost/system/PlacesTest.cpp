/*
 * Checks how the host's places are worked out from environment variables and the user's folder
 * settings. Each test sets its variables through a guard that puts the earlier ones back, then
 * asks for the places while the guard lives, as the environment belongs to the whole process.
 */
#include "QMHost/Places.h"

#include "QMHost/portable/PosixFileSystem.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace qm::testing {
namespace {

/// Sets variables for as long as it lives.
class Variables {
public:
    // A name without a value is unset for the time being, which differs from setting it to an
    // empty text.
    explicit Variables(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* before = std::getenv(name.c_str());
            // Copied before the variable changes, since setenv may invalidate what getenv
            // returned.
            earlier.emplace(name, before ? std::optional<std::string>(before) : std::nullopt);
            put(name, value);
        }
    }
    Variables(const Variables&) = delete;
    Variables& operator=(const Variables&) = delete;
    ~Variables() {
        for (const auto& [name, value] : earlier)
            put(name, value);
    }

private:
    static void put(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }

    std::map<std::string, std::optional<std::string>> earlier;
};

TEST(Places, TheDesktopIsTheOneThatTheUsersFoldersName) {
    const ScratchFolder scratch;
    const Path home = scratch.makeFolder("home");
    // Without XDG_CONFIG_HOME the settings are looked up in .config below the home folder. Left
    // set, it would lead to the settings of whoever runs the test.
    const Variables variables({{"HOME", home.string()}, {"XDG_CONFIG_HOME", std::nullopt}});
    EXPECT_EQ(host::Places::fromEnvironment().desktop, home / "Desktop");

    scratch.write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(host::Places::fromEnvironment().desktop, home / "Schreibtisch");
}

TEST(Places, AMachineOfItsOwnCanSayHowMuchRoomItsDisksHave) {
    const ScratchFolder scratch;
    // "0" is a figure and means a full disk, whereas a negative number, a word or an empty text
    // counts as none.
    const std::pair<std::optional<std::string>, std::optional<std::int64_t>> cases[]{
        {std::nullopt, std::nullopt}, {"123456789012", 123456789012}, {"0", 0},
        {"-5", std::nullopt},         {"lots", std::nullopt},         {"", std::nullopt}};
    for (const auto& [value, figure] : cases) {
        SCOPED_TRACE(value.value_or("(unset)"));
        const Variables variables({{"QM_HOST_FREE_BYTES", value}});
        const host::Places places = host::Places::fromEnvironment();
        EXPECT_EQ(places.freeBytes, figure);
        const host::PosixFileSystem files(places.freeBytes);
        // Without a figure the disk's own is read.
        if (figure)
            EXPECT_EQ(files.freeBytes(scratch.path()).value(), *figure);
        else
            EXPECT_TRUE(files.freeBytes(scratch.path()));
        // A given figure must not hide that the folder doesn't exist.
        EXPECT_FALSE(files.freeBytes(scratch / "missing/folder"));
    }
}

} // namespace
} // namespace qm::testing
