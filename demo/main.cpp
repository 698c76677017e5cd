/*
 * Reads the command line and hands the chosen editor to one of two demos, by hand or scripted. A
 * standard exception from either becomes a message and an exit code in run, so main ends with a
 * demo's result, the help text or a usage error.
 */
#include "QMCore/support/Collections.h"
#include "demo/ByHand.h"
#include "demo/Scripted.h"

#include <QtGlobal>

#include <fmt/core.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <optional>
#include <vector>

namespace qm::demo {
namespace {

constexpr const char* usage = R"(usage: ./run demo [--editor rx|spectralayers|acoustica] [--scripted]

Runs Quillmar in a scratch home, beside stand-ins for Pro Tools and an audio editor, with a movie that shows its frame
numbers. You send, play, scrub and send back.

  --editor NAME  the editor to stand in for; rx unless given
  --scripted     what happens without a display: a send is worked on a virtual one, the frames are checked,
                 screenshots are saved in build/demo, and the log is printed
)";
constexpr int usageError = 2;
constexpr std::array<std::string_view, 3> editors{"rx", "spectralayers", "acoustica"};

struct Options {
    std::string editor = "rx";
    // True when DISPLAY is unset or empty; --scripted turns it on elsewhere, and no option turns
    // it off.
    bool scripted = qEnvironmentVariableIsEmpty("DISPLAY");
    bool help = false;

    static std::optional<Options> parse(const std::vector<std::string_view>& words) {
        Options options;
        // The --editor branch steps word on to the name itself. When --editor comes last, that
        // step reaches the end, the test fails and parse returns at once, so the loop's own ++word
        // never goes past the end.
        for (auto word = words.begin(); word != words.end(); ++word) {
            if (*word == "--scripted")
                options.scripted = true;
            else if (*word == "--help" || *word == "-h")
                options.help = true;
            else if (*word == "--editor" && ++word != words.end() && holds(editors, *word))
                options.editor = *word;
            else
                return std::nullopt;
        }
        return options;
    }
};

int run(const Options& options) {
    try {
        fmt::print(stderr, "Making a movie and starting Pro Tools, the editor and Quillmar…\n");
        if (options.scripted)
            runScripted(options.editor);
        else
            runByHand(options.editor);
        return EXIT_SUCCESS;
    } catch (const std::exception& failure) {
        fmt::print(stderr, "The demo failed: {}\n", failure.what());
        return EXIT_FAILURE;
    }
}

} // namespace
} // namespace qm::demo

int main(int argc, char** argv) {
    using namespace qm::demo;
    const std::optional<Options> options = Options::parse({argv + 1, argv + argc});
    if (options && !options->help)
        return run(*options);
    // Help that was asked for goes to the standard output with exit code 0; a wrong command line
    // gets the same text on the error output with code 2.
    fmt::print(options ? stdout : stderr, usage);
    return options ? EXIT_SUCCESS : usageError;
}
