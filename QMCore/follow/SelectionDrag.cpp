/*
 * Follows the edge of a time selection that changes while the button is held. `update` compares
 * each poll with the state kept from the one before, so polls must come in time order.
 * `draggedTime` runs only from the second poll of a hold on, and its result replaces the clock.
 */
#include "QMCore/follow/SelectionDrag.h"

#include "QMCore/follow/DragLimits.h"

namespace qm {

std::string_view rawValue(SelectionDrag::Edge edge) {
    return edge == SelectionDrag::Edge::start ? "start" : "end";
}

SelectionDrag::Prediction SelectionDrag::update(const Poll& poll) {
    std::optional<double> dragged;
    if (!poll.held) {
        edge_.reset();
        dragging_ = false;
        press.reset();
    } else if (!held) {
        press = poll.pointer;
    } else {
        dragged = draggedTime(poll);
    }
    held = poll.held;
    last = Reading{poll.tab, poll.clock, poll.selStart, poll.selEnd};
    return {dragged.value_or(poll.clock), dragged.has_value()};
}

std::optional<double> SelectionDrag::draggedTime(const Poll& poll) {
    if (!last || last->tab != poll.tab) {
        edge_.reset();
        return std::nullopt;
    }
    dragging_ = dragging_ || DragLimits::moved(press, poll.pointer, minMove);
    if (!dragging_)
        return std::nullopt;

    const bool startChanged = !DragLimits::sameTime(last->start, poll.selStart);
    const bool endChanged = !DragLimits::sameTime(last->end, poll.selEnd);
    // When both edges changed, or neither did, the poll can't tell which one is dragged, so the
    // earlier choice stays.
    if (startChanged != endChanged)
        edge_ = startChanged ? Edge::start : Edge::end;
    if (!edge_)
        return std::nullopt;
    return edge_ == Edge::end && poll.selEnd ? poll.selEnd : poll.selStart;
}

} // namespace qm
