/*
 * Keeps hold of one running application and looks for another once it has quit. If the search
 * finds none, the old one is dropped too.
 */
#include "QMPlatform/model/AppAttachment.h"

#include "QMPlatform/model/AX.h"

namespace qm {

bool AppAttachment::attach() {
    if (!app_ || !workspace.isRunning(*app_))
        app_ = find();
    return app_.has_value();
}

std::optional<host::AXElement> AppAttachment::element() const {
    return app_ ? std::optional(host::AXElement::application(app_->pid, AX::messagingTimeout)) : std::nullopt;
}

bool AppAttachment::isActive() const {
    return app_ && workspace.isActive(app_->pid);
}

} // namespace qm
