#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/sends/SendIntake.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// Logs what would explain a send that we never saw.
class EditorDiagnostics {
public:
    EditorDiagnostics(const EngineContext& context, const SendIntake& intake, const SessionFacts& session)
        : context(context), intake(intake), session(session) {}

    /// An application came to the front while no send is followed.
    void noteEditorInFront(const host::RunningApplication& application);
    /// How the editors and their folders stand as the log is packed.
    void logAtPacking() const;

private:
    const EngineContext& context;
    const SendIntake& intake;
    const SessionFacts& session;

    /// By bundle identifier, the uptime of the last line.
    std::map<std::string, double> editorInFrontLogged;
};

} // namespace qm
