#pragma once

#include "QMCore/model/EngineState.h"
#include "QMCore/model/HandleCue.h"
#include "QMCore/model/Updates.h"
#include "Quillmar/shell/CueStyle.h"
#include "Quillmar/shell/Symbols.h"

#include <optional>
#include <string>
#include <variant>

namespace qm {

/// What the status item shows and says.
struct StatusIcon {
    struct Facts {
        EngineState state = engineState::Watching{};
        bool bypassed = false;
        std::string statusText = {};
        /// While a proxy is being made.
        std::optional<double> proxyFraction = std::nullopt;
        std::optional<UpdateFound> update = std::nullopt;
        bool updateSeen = false;
        bool menuBarCue = false;
        HandleCue::State cue = HandleCue::State::plain;
        CueStyle cueStyle = CueStyle::outline;
    };
    struct Ring {
        double fraction = 0;

        bool operator==(const Ring&) const = default;
    };
    /// Changes far more rarely than the words do.
    struct Image {
        std::variant<Symbol, Ring> base = Symbol::film;
        bool updateDot = false;
        HandleCue::State cue = HandleCue::State::plain;
        CueStyle cueStyle = CueStyle::outline;

        /// In points.
        QSizeF size() const;
        /// In the middle of the area and in the theme's colours, shrunk if it doesn't fit.
        void draw(QPainter& painter, const QRectF& area) const;

        bool operator==(const Image&) const = default;
    };

    Image image;
    /// For screen readers. Each is empty when there is none.
    std::string description;
    std::string toolTip;

    static StatusIcon of(const Facts& facts);
};

} // namespace qm
