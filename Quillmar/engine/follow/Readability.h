#pragma once

#include "QMPlatform/model/EditorReader.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// Logs, for one follow, when the editor can't be read and when it can again. Short gaps are only counted.
class Readability {
public:
    void noteReadable(const std::optional<EditorSnapshot>& snapshot, const EditorReader& reader, double now,
                      const EngineContext& context);

    std::int64_t blips() const { return blips_; }
    double longestBlip() const { return longestBlip_; }

private:
    void noteRead(const EditorSnapshot& snapshot, EditorKind editor, double now, EventLog& log);
    void noteFailure(const EditorReader& reader, double now, const EngineContext& context);

    /// Absent until the first reading.
    std::optional<bool> editorReadable;
    std::optional<double> unreadableSince;
    bool unreadableLogged = false;
    std::int64_t blips_ = 0;
    double longestBlip_ = 0;
    std::int64_t failuresLogged = 0;
    std::optional<std::string> lastFailureLogged;
};

} // namespace qm
