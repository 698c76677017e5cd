#pragma once

#include "QMPlatform/follow/NoticePanel.h"
#include "Quillmar/engine/EngineContext.h"

namespace qm {

/// Where on the screen a notice goes.
struct NoticeSpot {
    BottomLeftRect frame;
    host::WindowLevel level = host::statusWindowLevel;
    host::WindowBehavior behavior = 0;
    /// For the log.
    std::string_view words;
};

/// A notice that goes when its time is up, when it is closed or when it is told to, and logs why.
class TimedNotice {
public:
    struct Kind {
        /// How its log lines begin, and how the one on its going ends.
        std::string_view name;
        std::string_view goneTail;
        double seconds = 0;
    };

    TimedNotice(const EngineContext& context, NoticePanel& panel, const Kind& kind);

    bool isVisible() const { return panel.isVisible(); }
    /// Starts its time anew when it shows already. `tail` ends the log line.
    void show(std::string_view title, std::string_view detail, const NoticeSpot& spot, std::string_view tail = {});
    /// Tells whether it was showing.
    bool hide(std::string_view reason);

private:
    const EngineContext& context;
    NoticePanel& panel;
    Kind kind;
    host::Timer ends;
    Lifetime lifetime;
};

} // namespace qm
