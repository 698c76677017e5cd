#pragma once

#include "QMHost/Places.h"
#include "QMHost/ProcessLauncher.h"
#include "tests/harness/Peer.h"
#include "tests/harness/ScreenReader.h"
#include "tests/harness/User.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

struct StageOptions {
    enum class Display {
        /// An Xvfb with openbox for this stage alone.
        own,
        /// This process plays too: it takes on the stage's environment while the stage lives, and has a QApplication
        /// on the display. That display is started by the first such stage and serves all later ones.
        withThisProcess,
        /// The one the user is at, for the demo.
        users,
        none
    };

    Display display = Display::own;
    /// In points, like every coordinate in the harness.
    Size screen = {1600, 1000};
    /// Pixels per point: QT_SCALE_FACTOR.
    int scale = 1;
};

/// A small machine of its own for a scenario: display, home, QM_HOST_ROOT, scripting port and the disks' free space.
/// Many can run side by side. Whatever was started on it, and whatever that started, ends with it, even when this
/// process is killed.
///
/// Throughout the harness, a step that can't be carried out throws std::runtime_error, which ends and fails the test.
/// When a test has failed, its stage prints Quillmar's log and what the programs wrote to their error output.
class Stage {
public:
    explicit Stage(StageOptions options = {});
    Stage(const Stage&) = delete;
    Stage& operator=(const Stage&) = delete;
    ~Stage();

    /// As the programs on the stage see them. Applications, Volumes, private/tmp and Users/Shared exist under `root`.
    const host::Places& places() const;
    const Path& home() const { return places().home; }
    /// A folder for anything else, such as movies.
    const Path& folder() const;
    /// The folder of this executable and the stand-ins: build/bin.
    static Path programs();

    /// For programs started from now on; an absent value removes the variable.
    void setVariable(const std::string& name, std::optional<std::string> value);
    /// Starts any program with the stage's environment under the command's own.
    std::shared_ptr<host::ChildProcess> launch(host::Command command, host::ProcessHandlers handlers = {});
    /// Runs one to its end, whatever its exit status.
    host::ProcessOutput run(host::Command command);
    /// Starts standin-NAME and waits until it is ready.
    Peer start(std::string name, std::vector<std::string> arguments = {});

    User& user();
    ScreenReader& screen();

    /// Takes away or gives back Quillmar's Accessibility trust, at once, also while it runs.
    void setTrusted(bool trusted);
    /// What was handed to xdg-open, which opens nothing here unless the display is the user's.
    std::vector<std::string> opened() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace qm::testing
