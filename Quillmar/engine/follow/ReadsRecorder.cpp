#include "Quillmar/engine/follow/ReadsRecorder.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMPlatform/model/WindowList.h"
#include "Quillmar/engine/follow/FollowWords.h"

#include <fmt/core.h>

namespace qm {
namespace {

constexpr std::int64_t mostRows = 20'000;
constexpr std::size_t filesKept = 8;

/// Names begin with the date, so the first are the oldest.
void store(host::FileSystem& files, const Path& file, const std::string& text) {
    const Path folder = file.parent();
    files.makeFolders(folder);
    files.writeAtomically(file, text);
    const auto traces = filtered(files.names(folder).value_or(std::vector<std::string>()),
                                 [](const std::string& name) { return name.ends_with(".tsv"); });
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
    const std::optional<ReadTrace> trace = std::exchange(reads, std::nullopt);
    if (!trace || trace->lines().empty())
        return;
    const std::string name =
        fmt::format("Reads/{} {}.tsv", context.clock.local(context.clock.now()).format("yyyy-MM-dd HH.mm.ss"),
                    rawValue(readsEditor));
    context.log(fmt::format("READS · {} lines · {}", trace->lines().size(), name));
    context.scheduler.runInBackground(host::Priority::utility, [&files = context.files, file = context.log.dir() / name,
                                                                text = trace->text()] { store(files, file, text); });
}

} // namespace qm
