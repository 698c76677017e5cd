#pragma once

#include "QMCore/follow/ReadTrace.h"
#include "QMPlatform/model/EditorReader.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// The reads trace of the current follow, and its file. Times are uptimes; while none is open, nothing is recorded.
class ReadsRecorder {
public:
    explicit ReadsRecorder(const EngineContext& context) : context(context) {}

    void startReads(EditorKind editor, std::vector<std::string> header);
    void add(double now, ReadTrace::Reading reading);
    void event(double now, std::string_view what, PlayerSnapshot player, const PlayerCommands& commands = {});
    /// Adds an event when the buttons held have changed.
    void noteButtons(double now, unsigned buttons, TopLeftPoint pointer, const EditorReader& reader,
                     PlayerSnapshot player);
    /// Closes the trace and, when it has rows, writes it in the background to a file of its own. The newest few files
    /// are kept.
    void writeReads();

private:
    Path newTraceFile();

    const EngineContext& context;

    std::optional<ReadTrace> reads;
    double readsFrom = 0;
    EditorKind readsEditor = EditorKind::rx;
    unsigned readsButtons = 0;
    /// The name of the last trace file without its extension or number, and its number.
    std::string lastTraceStem;
    std::int64_t lastTraceNumber = 0;
};

} // namespace qm
