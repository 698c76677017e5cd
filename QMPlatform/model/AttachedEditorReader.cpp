/*
 * Answers from the application that the last attach() found, without checking that it still runs.
 */
#include "QMPlatform/model/AttachedEditorReader.h"

namespace qm {

std::optional<host::ProcessID> AttachedEditorReader::processID() const {
    return app.app() ? std::optional(app.app()->pid) : std::nullopt;
}

std::optional<Date> AttachedEditorReader::launchDate() const {
    return app.app() ? app.app()->launchDate : std::nullopt;
}

} // namespace qm
