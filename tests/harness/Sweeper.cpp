#include "tests/harness/Sweeper.h"

#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

namespace qm::testing {

namespace {

/// Its input ends when we do. Programs get a second to end of their own accord, so that Xvfb removes its socket.
constexpr const char* script = R"sh(
read -r nothing
for round in $(seq 100); do
    marked=$(grep -lszxF "$1=$2" /proc/[0-9]*/environ | cut -d/ -f3)
    [ -z "$marked" ] && break
    if [ "$round" = 1 ]; then
        kill -TERM $marked
        kill -CONT $marked
    elif [ "$round" -gt 40 ]; then
        kill -KILL $marked
    fi
    sleep 0.025
done
chmod -R u+rwX "$2"
rm -rf "$2"
)sh";

} // namespace

// In a session of its own, so that a signal to our process group spares it.
Sweeper::Sweeper(const Path& folder, host::ProcessLauncher& processes)
    : process(must(processes.launch({.program = Path("setsid"),
                                     .arguments = {"sh", "-c", script, "sweeper", variable, folder.string()},
                                     .environment = {{variable, std::nullopt}},
                                     .takesInput = true},
                                    {}))) {}

Sweeper::~Sweeper() {
    process->closeInput();
    process->wait(patience);
}

} // namespace qm::testing
