/*
 * Ties an editor reader to its attachment, so that a concrete reader has only the reading to add.
 */
#pragma once

#include "QMPlatform/model/AppAttachment.h"
#include "QMPlatform/model/EditorReader.h"

#include <optional>
#include <string>
#include <utility>

namespace qm {

/// What the three editors' readers share. Each adds read() and forget().
class AttachedEditorReader : public EditorReader {
public:
    EditorKind kind() const final { return kind_; }
    // This call may change the attachment. The process, launch date and frontmost answers rest on
    // what it found, so they are stale until it is called again.
    bool isRunning() final { return app.attach(); }
    bool isFrontmost() const final { return app.isActive(); }
    std::optional<host::ProcessID> processID() const final;
    std::optional<Date> launchDate() const final;
    std::optional<std::string> note() const override { return note_; }
    std::optional<std::string> failure() const override { return failure_; }

protected:
    AttachedEditorReader(EditorKind kind, const host::Workspace& workspace, AppAttachment::Finder find)
        : app(workspace, std::move(find)), kind_(kind) {}

    AppAttachment app;
    // The derived reader sets these two; nothing here clears them.
    std::optional<std::string> note_;
    std::optional<std::string> failure_;

private:
    EditorKind kind_;
};

} // namespace qm
