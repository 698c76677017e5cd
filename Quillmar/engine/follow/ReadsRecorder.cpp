/*
 * Collects a follow's readings and events in memory and has them written to a file when the follow
 * ends. startReads sets the zero of the trace's times, add and event convert uptimes to seconds
 * from there, and writeReads takes the trace out, which stops the recording. The file's name is
 * settled before the write goes to the background; that task also deletes the oldest traces.
 */
#include "Quillmar/engine/follow/ReadsRecorder.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMPlatform/model/WindowList.h"
#include "Quillmar/engine/follow/FollowWords.h"

#include <fmt/core.h>

#include <algorithm>

namespace qm {
namespace {

constexpr std::int64_t mostRows = 20'000;
constexpr std::size_t filesKept = 8;
// Both the naming and the clearing out go by this; files with another ending are never removed.
constexpr std::string_view extension = ".tsv";

/// "2025-03-01 12.00.00 RX.tsv" is the first trace of that second, "2025-03-01 12.00.00 RX 2.tsv" the second.
std::string traceName(std::string_view stem, std::int64_t number) {
    return number > 1 ? fmt::format("{} {}{}", stem, number, extension) : fmt::format("{}{}", stem, extension);
}

/// The name's stem and its number among the traces of the same second.
std::pair<std::string_view, std::int64_t> traceOrder(std::string_view name) {
    // The name must end with the extension, as store's filter ensures: removing more than the view
    // holds is undefined.
    name.remove_suffix(extension.size());
    const std::size_t blank = name.rfind(' ');
    // "2025-03-01 12.00.00 RX 2" splits into its stem and 2. In "2025-03-01 12.00.00 RX" the last
    // word is no number, so the whole is the stem, with number 1.
    if (blank != std::string_view::npos)
        if (const auto number = parseInt(name.substr(blank + 1)); number && *number > 1)
            return {name.substr(0, blank), *number};
    return {name, 1};
}

/// Names begin with the date, so the first are the oldest.
void store(host::FileSystem& files, const Path& file, const std::string& text) {
    const Path folder = file.parent();
    files.makeFolders(folder);
    files.writeAtomically(file, text);
    auto traces = filtered(files.names(folder).value_or(std::vector<std::string>()),
                           [](const std::string& name) { return name.ends_with(extension); });
    // Sorted as plain text, "RX 10.tsv" would come before "RX 2.tsv", and both before "RX.tsv", so
    // the wrong files would count as oldest.
    std::ranges::stable_sort(traces, {}, [](const std::string& name) { return traceOrder(name); });
    // With ten traces, indexes 0 and 1 go. The sum avoids size() - filesKept, which would wrap
    // round for fewer than eight.
    for (std::size_t index = 0; index + filesKept < traces.size(); ++index)
        files.remove(folder / traces[index]);
}

} // namespace

void ReadsRecorder::startReads(EditorKind editor, std::vector<std::string> header) {
    readsFrom = context.clock.uptime();
    readsEditor = editor;
    readsButtons = 0;
    reads.emplace(std::move(header), mostRows);
}

void ReadsRecorder::add(double now, ReadTrace::Reading reading) {
    reading.t = now - readsFrom;
    if (reads)
        reads->add(reading);
}

void ReadsRecorder::event(double now, std::string_view what, PlayerSnapshot player, const PlayerCommands& commands) {
    if (reads)
        reads->event(now - readsFrom, what, player, commands);
}

void ReadsRecorder::noteButtons(double now, unsigned buttons, TopLeftPoint pointer, const EditorReader& reader,
                                PlayerSnapshot player) {
    // The new state is stored even when nothing is logged. Going from one held button to two is a
    // change too, so the window is looked up on each change and not on each poll.
    if (std::exchange(readsButtons, buttons) == buttons)
        return;
    const std::string_view editor = rawValue(readsEditor);
    const auto pid = reader.processID();
    const auto frame = pid ? WindowList::largest(context.desktop, *pid) : std::nullopt;
    const std::string window = frame ? fmt::format("{} window {} {}×{}", editor, FollowWords::point(frame->origin()),
                                                   saturatingInt(frame->width), saturatingInt(frame->height))
                                     : fmt::format("no {} window", editor);
    event(now,
          fmt::format("button {} · pointer {} · {}", buttons != 0 ? fmt::format("down ({})", buttons) : "up",
                      FollowWords::point(pointer), window),
          player);
}

void ReadsRecorder::writeReads() {
    // Taken out before the check, so an empty trace is closed as well.
    const std::optional<ReadTrace> trace = std::exchange(reads, std::nullopt);
    if (!trace || trace->lines().empty())
        return;
    const Path file = newTraceFile();
    context.log(fmt::format("READS · {} lines · Reads/{}", trace->lines().size(), file.name()));
    // The task has its own copies of the name and text and doesn't use the recorder, but the file
    // system is captured by reference and must outlive it.
    context.scheduler.runInBackground(
        host::Priority::utility, [&files = context.files, file, text = trace->text()] { store(files, file, text); });
}

/// A follow that ends in the same second as the one before it, whose file may not be written yet, gets one of its own.
Path ReadsRecorder::newTraceFile() {
    const Path folder = context.log.dir() / "Reads";
    std::string stem = fmt::format("{} {}", context.clock.local(context.clock.now()).format("yyyy-MM-dd HH.mm.ss"),
                                   rawValue(readsEditor));
    std::int64_t number = stem == lastTraceStem ? lastTraceNumber + 1 : 1;
    // Also steps past files that this recorder didn't name itself, such as those of an earlier
    // run.
    while (context.files.exists(folder / traceName(stem, number)))
        ++number;
    lastTraceStem = std::move(stem);
    lastTraceNumber = number;
    return folder / traceName(lastTraceStem, number);
}

} // namespace qm
