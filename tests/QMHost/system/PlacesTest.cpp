#include "QMHost/Places.h"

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
    explicit Variables(const std::map<std::string, std::optional<std::string>>& values) {
        for (const auto& [name, value] : values) {
            const char* before = std::getenv(name.c_str());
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
    const Variables variables({{"HOME", home.string()}, {"XDG_CONFIG_HOME", std::nullopt}});
    EXPECT_EQ(host::Places::fromEnvironment().desktop, home / "Desktop");

    scratch.write("home/.config/user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
    EXPECT_EQ(host::Places::fromEnvironment().desktop, home / "Schreibtisch");
}

} // namespace
} // namespace qm::testing
