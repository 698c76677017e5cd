#pragma once

#include "QMCore/support/UserDefaults.h"
#include "tests/harness/Stage.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

/// The real application on a stage, over any number of launches. Letting go of it kills the process.
class QuillmarApp {
public:
    static constexpr std::string_view bundleID = "com.oakhurstlabs.Quillmar";

    /// Not launched yet.
    explicit QuillmarApp(Stage& stage);
    QuillmarApp(const QuillmarApp&) = delete;
    QuillmarApp& operator=(const QuillmarApp&) = delete;
    ~QuillmarApp();

    /// The bundle that launch() starts; at first the built one.
    Path bundle;
    /// Copies the bundle into the folder, with these keys laid over its Info.plist, and makes that copy `bundle`.
    void copyBundle(const Path& folder, const PropertyDictionary& info = {});

    /// Writes into its user defaults, before or during a run.
    void setDefaults(const PropertyDictionary& values);
    /// What its user defaults hold on disk now.
    PropertyDictionary defaults() const;

    /// Returns at once; wait for a log line to know how far it is.
    void launch();
    host::ProcessID pid() const;
    bool isRunning() const;
    /// By the start of the name that follows "Quillmar.".
    bool hasThread(std::string_view name) const;
    /// Whether it watches the folder for changes: an inotify watch of the folder is among its descriptors.
    bool watches(const Path& folder) const;
    /// None of its files may grow beyond this, as on a full disk; absent makes room again.
    void limitFileSize(std::optional<std::uint64_t> bytes);
    /// SIGTERM, and the wait for its end.
    host::ExitStatus quit();
    void kill();
    host::ExitStatus waitForExit();

    static Path logFile(const Path& home) { return home / "Library/Logs/Quillmar/Quillmar.log"; }
    /// The whole log, with the part that has rolled over into the previous file.
    std::string log() const;
    /// The lines since the mark that contain the text.
    std::vector<std::string> logLines(std::string_view part = {}) const;
    /// Sets the mark to the log's end, so that only what is logged from now on counts. launch() does that too.
    void markLog();
    /// The first line since the mark that contains the text; throws when none comes. The mark stays, so lines can be
    /// waited for in any order.
    std::string waitForLog(std::string_view part, double seconds = 60) const;

private:
    Stage& stage;
    std::shared_ptr<host::ChildProcess> process;
    /// The last line before the mark and how often it occurs up to there, which holds when the log rolls over.
    std::string markedLine;
    std::ptrdiff_t markedRepeats = 0;
};

} // namespace qm::testing
