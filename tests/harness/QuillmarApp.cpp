/*
 * Runs the application's bundle on a stage, edits its property lists, and learns its state from
 * its log, from ps and from /proc. launch() marks the log and starts the process; logLines() and
 * waitForLog() then look only at what follows the mark. quit() and kill() both end in
 * waitForExit(), which returns the status or throws. The process object stays after the
 * application has ended, so isRunning() asks it each time.
 */
#include "tests/harness/QuillmarApp.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/PropertyList.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace qm::testing {

namespace {

// Lays the values over what the file already holds, one key at a time. A file that can't be read
// counts as empty, and when there are no values either, no file is written.
void editPropertyList(const Path& file, const PropertyDictionary& values, host::FileSystem::Access access) {
    host::PosixFileSystem files;
    std::string bytes = files.read(file).value_or("");
    for (const auto& [key, value] : values)
        bytes = must(host::PropertyList::edited(bytes, key, value));
    must(files.makeFolders(file.parent()));
    if (!bytes.empty())
        must(files.writeAtomically(file, bytes, access));
}

/// Without a last line that is still being written.
std::vector<std::string> wholeLines(const std::string& text) {
    // The text "a\nb\nc" gives "a" and "b"; "a\nb\n" gives the same, as only the empty piece after
    // the last newline goes. split() must return at least one piece even for an empty text, since
    // pop_back() needs one.
    std::vector<std::string> lines = split(text, "\n");
    lines.pop_back();
    return lines;
}

} // namespace

QuillmarApp::QuillmarApp(Stage& stage) : bundle(Stage::programs().parent() / "Quillmar.app"), stage(stage) {}

QuillmarApp::~QuillmarApp() {
    if (isRunning()) {
        process->kill();
        process->wait(patience);
    }
}

void QuillmarApp::copyBundle(const Path& folder, const PropertyDictionary& info) {
    host::PosixFileSystem files;
    const Path copy = folder / bundle.name();
    must(files.makeFolders(folder));
    must(files.copy(bundle, copy));
    editPropertyList(copy / "Contents/Info.plist", info, host::FileSystem::Access::everyone);
    // Set last, so that it still names the former bundle if a step above throws.
    bundle = copy;
}

void QuillmarApp::setDefaults(const PropertyDictionary& values) {
    editPropertyList(host::PropertyList::preferencesFile(stage.home(), bundleID), values,
                     host::FileSystem::Access::ownerOnly);
}

PropertyDictionary QuillmarApp::defaults() const {
    const Path file = host::PropertyList::preferencesFile(stage.home(), bundleID);
    return host::PropertyList::read(file, host::PosixFileSystem()).value_or(PropertyDictionary());
}

void QuillmarApp::launch() {
    if (isRunning())
        throw std::runtime_error("Quillmar runs already");
    // Has to come before the start: a mark set afterwards could already cover the first lines of
    // the new run.
    markLog();
    process = stage.launch({bundle / "Contents/MacOS/Quillmar"});
}

host::ProcessID QuillmarApp::pid() const {
    return process ? process->id() : 0;
}

bool QuillmarApp::isRunning() const {
    return process && process->isRunning();
}

bool QuillmarApp::hasThread(std::string_view name) const {
    const std::string names =
        stage.run({.program = Path("ps"), .arguments = {"-T", "-o", "comm=", "-p", fmt::format("{}", pid())}}).output;
    // The newlines tie the match to the start of a line, so "Log" finds a thread "Logger" but not
    // "MyLog".
    return contains("\n" + names, fmt::format("\n{}", name));
}

bool QuillmarApp::watches(const Path& folder) const {
    struct stat status {};
    if (stat(folder.c_str(), &status) != 0)
        return false;
    // Each watch is a line "inotify wd:1 ino:1f2e sdev:…" in its descriptor's entry, with the inode in hexadecimal.
    const std::string inode = fmt::format(" ino:{:x} ", status.st_ino);
    // With an error code, a process that is gone yields an empty iteration instead of an
    // exception, and the answer is false.
    std::error_code error;
    // Inode 7982 is looked for as " ino:1f2e "; the spaces keep it from matching part of a longer
    // number.
    for (const auto& entry : std::filesystem::directory_iterator(fmt::format("/proc/{}/fdinfo", pid()), error)) {
        std::ifstream file(entry.path());
        for (std::string line; std::getline(file, line);)
            if (line.starts_with("inotify ") && contains(line, inode))
                return true;
    }
    return false;
}

void QuillmarApp::limitFileSize(std::optional<std::uint64_t> bytes) {
    // Only the soft limit, which any user may raise again.
    rlimit limit{};
    // These are the limits of this process. Its hard limit fills the other half of the structure,
    // which prlimit() sets along with the soft one, and serves as the soft limit when bytes is
    // absent.
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = bytes.value_or(limit.rlim_max);
    // pid() is 0 before a launch, which prlimit() takes for the calling process, so isRunning() is
    // asked first to keep the limit off the tests themselves.
    if (!isRunning() || prlimit(pid(), RLIMIT_FSIZE, &limit, nullptr) != 0)
        throw std::runtime_error("Quillmar's files can't be limited");
}

host::ExitStatus QuillmarApp::quit() {
    if (process)
        process->terminate();
    return waitForExit();
}

void QuillmarApp::kill() {
    if (process)
        process->kill();
    waitForExit();
}

host::ExitStatus QuillmarApp::waitForExit() {
    const std::optional<host::ExitStatus> status = process ? process->wait(patience) : std::nullopt;
    if (!status)
        throw std::runtime_error(process ? "Quillmar doesn't end" : "Quillmar wasn't launched");
    return *status;
}

std::string QuillmarApp::log() const {
    const host::PosixFileSystem files;
    const Path file = logFile(stage.home());
    const std::string previous = files.read(file.parent() / "Quillmar.previous.log").value_or("");
    return previous + files.read(file).value_or("");
}

void QuillmarApp::markLog() {
    // For the lines A, B, A the mark is "A" with 2 repeats. When the log has grown to A, B, A, C,
    // A, logLines() steps past two of them and leaves C, A. An empty log gives 0 repeats, so
    // nothing is skipped later.
    const std::vector<std::string> lines = wholeLines(log());
    markedLine = lines.empty() ? "" : lines.back();
    markedRepeats = std::ranges::count(lines, markedLine);
}

std::vector<std::string> QuillmarApp::logLines(std::string_view part) const {
    std::vector<std::string> lines = wholeLines(log());
    auto sinceMark = lines.begin();
    // Once older lines have dropped out of the log, fewer repeats are found; a search that fails
    // leaves the position where it is.
    for (std::ptrdiff_t repeat = 0; repeat < markedRepeats; ++repeat)
        if (const auto marked = std::find(sinceMark, lines.end(), markedLine); marked != lines.end())
            sinceMark = marked + 1;
    lines.erase(lines.begin(), sinceMark);
    return filtered(lines, [&](const std::string& line) { return contains(line, part); });
}

std::string QuillmarApp::waitForLog(std::string_view part, double seconds) const {
    std::vector<std::string> found;
    const auto logged = [&] { return !(found = logLines(part)).empty(); };
    if (!eventually(logged, seconds))
        throw std::runtime_error(
            fmt::format("Quillmar{} hasn't logged \"{}\"", isRunning() ? "" : ", which isn't running,", part));
    return found.front();
}

} // namespace qm::testing
