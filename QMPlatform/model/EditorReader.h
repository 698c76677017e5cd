#pragma once

#include "QMCore/model/EditorKind.h"
#include "QMCore/model/EditorSnapshot.h"
#include "QMCore/support/Date.h"
#include "QMHost/ProcessLauncher.h"

#include <optional>
#include <string>

namespace qm {

/// Reads where an editor is playing; it never clicks or types. Main queue only.
class EditorReader {
public:
    virtual ~EditorReader() = default;

    virtual EditorKind kind() const = 0;
    /// Attaches to the editor when it isn't attached yet.
    virtual bool isRunning() = 0;
    virtual bool isFrontmost() const = 0;
    virtual std::optional<host::ProcessID> processID() const = 0;

    /// Absent when nothing could be read; failure() then says why.
    virtual std::optional<EditorSnapshot> read() = 0;
    /// Drops the elements found so far, so that the next read looks them up again.
    virtual void forget() = 0;
    virtual void sendStarted(Date /*at*/) {}

    /// A remark on how the editor is read, for the menu and the log.
    virtual std::optional<std::string> note() const { return std::nullopt; }
    virtual std::optional<std::string> failure() const { return std::nullopt; }
    virtual std::optional<Date> launchDate() const { return std::nullopt; }
};

} // namespace qm
