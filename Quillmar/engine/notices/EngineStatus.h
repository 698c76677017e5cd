#pragma once

#include "QMCore/model/EngineState.h"

#include <functional>
#include <optional>
#include <string>

namespace qm {

/// What the engine is doing, as the menu and the icon show it.
class EngineStatus {
public:
    /// Called whenever what the menu, the icon or Settings shows may have changed.
    std::function<void()> onChange;

    void changed() const {
        if (onChange)
            onChange();
    }

    const EngineState& state() const { return state_; }
    /// Reports a change only when it is one.
    void setState(EngineState state) {
        if (state == state_)
            return;
        state_ = std::move(state);
        changed();
    }
    bool isOff() const { return std::holds_alternative<engineState::Off>(state_); }
    bool isWatching() const { return std::holds_alternative<engineState::Watching>(state_); }
    bool isFollowing() const { return std::holds_alternative<engineState::Following>(state_); }
    std::optional<EditorKind> followedEditor() const {
        const auto* following = std::get_if<engineState::Following>(&state_);
        return following ? std::optional(following->editor) : std::nullopt;
    }

    /// The engine keeps watching, but every picture steps aside.
    bool bypassed() const { return bypassed_; }
    void setBypassed(bool bypassed) { bypassed_ = bypassed; }
    /// The user has hidden both video windows for this follow.
    bool hidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }
    /// The menu's note on the last thing that happened.
    const std::optional<std::string>& lastNote() const { return lastNote_; }
    void setLastNote(std::optional<std::string> note) { lastNote_ = std::move(note); }

private:
    EngineState state_ = engineState::Off{};
    bool bypassed_ = false;
    bool hidden_ = false;
    std::optional<std::string> lastNote_;
};

} // namespace qm
