/*
 * Gives a panel a time limit and log lines; the user's close, the timer and the caller all end in
 * hide(), which logs the reason.
 */
#include "Quillmar/engine/notices/TimedNotice.h"

#include <fmt/core.h>

namespace qm {

TimedNotice::TimedNotice(const EngineContext& context, NoticePanel& panel, const Kind& kind)
    : context(context), panel(panel), kind(kind) {
    // The panel is only referenced and may outlive this notice, hence the guard on the callback.
    panel.onClose = lifetime.guard([this] { hide("closed by you"); });
}

void TimedNotice::show(std::string_view title, std::string_view detail, const NoticeSpot& spot, std::string_view tail) {
    context.log(fmt::format("{} · {} · {} · {}{}", kind.name, title, detail, spot.words, tail));
    panel.show(std::string(title), std::string(detail), spot.frame, spot.level, spot.behavior);
    ends = context.mainQueue().after(kind.seconds, [this] { hide(fmt::format("its {:.0f} s are up", kind.seconds)); });
}

bool TimedNotice::hide(std::string_view reason) {
    // Cancelled even when the panel is hidden already; then no line is logged.
    ends.cancel();
    if (!panel.isVisible())
        return false;
    panel.hide();
    context.log(fmt::format("{} · gone: {}{}", kind.name, reason, kind.goneTail));
    return true;
}

} // namespace qm
