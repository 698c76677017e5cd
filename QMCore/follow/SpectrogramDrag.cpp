/*
 * Turns the pointer's x into tab time through a linear axis kept for each tab, and tests that axis
 * against where the playhead lands after a click. `update` first fits an axis to an untouched tab,
 * then settles a click that has waited long enough, then handles the press, drag or release. A
 * release without a drag leaves a pending click, which a later poll uses to confirm, drop or
 * relearn the axis. These steps share `views`, `pending` and the press state, so polls must come
 * in the order of `now`.
 */
#include "QMCore/follow/SpectrogramDrag.h"

#include "QMCore/follow/DragLimits.h"
#include "QMCore/support/Numbers.h"

#include <utility>

namespace qm {
namespace {

constexpr double minTimeAreaWidth = 100;
/// Two clicks teach an axis only from this far apart, and only when neither was stopped by the tab's start.
constexpr double minClickDistance = 40;
constexpr double minClickTime = 0.001;

TopLeftRect timeArea(const TopLeftRect& display) {
    return {display.x, display.y, display.width - SpectrogramDrag::ruler, display.height};
}

std::optional<TimeAxis> fittedAxis(const SpectrogramDrag::Poll& poll) {
    return poll.display && poll.tabSeconds ? TimeAxis::fit(*poll.display, *poll.tabSeconds) : std::nullopt;
}

} // namespace

// A display 854 points wide leaves 800 for time, so a tab of 40 s gets 0.05 s per point.
std::optional<TimeAxis> TimeAxis::fit(const TopLeftRect& display, double tabSeconds) {
    const double width = timeArea(display).width;
    if (tabSeconds > 0 && width > minTimeAreaWidth)
        return TimeAxis{display.x, tabSeconds / width};
    return std::nullopt;
}

bool SpectrogramDrag::Check::ok() const {
    return predicted && std::abs(*predicted - playhead) <= tolerance;
}

void SpectrogramDrag::View::learnFrom(Click click) {
    if (!(last && std::abs(click.x - last->x) >= minClickDistance && click.t > minClickTime && last->t > minClickTime))
        return;
    // Time 0 lies where the line through both clicks crosses t = 0: clicks at x 200, t 2 and x
    // 300, t 4 give a slope of 0.02 and a left of 300 - 4 / 0.02 = 100. Time must grow to the
    // right, so any other slope clears what was learned.
    const double slope = (click.t - last->t) / (click.x - last->x);
    learned = slope > 0 ? std::optional(TimeAxis{click.x - click.t / slope, slope}) : std::nullopt;
}

SpectrogramDrag::Prediction SpectrogramDrag::update(const Poll& poll) {
    fitUntouchedView(poll);
    // Must come before this poll's press or release is noted: a press drops the pending click, and
    // a release can replace it.
    std::optional<Check> check = checkPendingClick(poll);

    std::optional<double> dragged;
    if (!poll.held)
        noteRelease(poll);
    else if (!held)
        notePress(poll);
    else
        dragged = draggedTime(poll);
    return {dragged.value_or(poll.clock), dragged.has_value(), std::move(check)};
}

bool SpectrogramDrag::trusted(const std::string& tab) const {
    const auto view = views.find(tab);
    return view != views.end() && view->second.axis;
}

void SpectrogramDrag::viewChanged(const std::string& tab) {
    // `changed` keeps `fitUntouchedView` from assuming the whole tab is still shown. A pending
    // click goes too, as its x belongs to the old view.
    views[tab] = View{.changed = true};
    if (pending && pending->tab == tab)
        pending.reset();
}

/// A tab opens showing all of itself. After a scroll, a zoom or a failed check only a click can tell its axis.
void SpectrogramDrag::fitUntouchedView(const Poll& poll) {
    View& view = views[poll.tab];
    if (!view.axis && !view.changed && !view.learned && !view.last)
        view.axis = fittedAxis(poll);
}

std::optional<SpectrogramDrag::Check> SpectrogramDrag::checkPendingClick(const Poll& poll) {
    if (!pending)
        return std::nullopt;
    if (poll.playing == true) {
        pending.reset();
        ++skippedWhilePlaying_;
        return std::nullopt;
    }
    if (poll.now - pending->at < checkAfter)
        return std::nullopt;

    const PendingClick click = *std::exchange(pending, std::nullopt);
    if (click.tab != poll.tab)
        return std::nullopt;
    // A clock that still equals the one at the press says nothing about the axis, so the axis is
    // kept.
    if (DragLimits::sameTime(poll.clock, click.before)) {
        ++unmoved_;
        return std::nullopt;
    }
    return settle(poll, click.x);
}

SpectrogramDrag::Check SpectrogramDrag::settle(const Poll& poll, double x) {
    const auto checkOf = [&](const std::optional<TimeAxis>& axis) {
        return Check{poll.tab, x, axis ? std::optional(atLeast(axis->time(x), 0)) : std::nullopt, poll.clock};
    };
    View& view = views[poll.tab];
    const std::optional<TimeAxis> fit = fittedAxis(poll);
    Check check = checkOf(view.axis ? view.axis : view.learned ? view.learned : fit);

    if (view.axis && !check.ok())
        view.axis = view.learned = std::nullopt;
    // Without an axis, or with one that just failed, the same click tries the whole-display fit,
    // then a learned axis, and at last pairs with the click before it. `check` keeps the first
    // prediction, so a click that restores an axis after a failure still counts as unmatched.
    if (!view.axis) {
        if (checkOf(fit).ok())
            view = View{.axis = fit};
        else if (checkOf(view.learned).ok())
            view.axis = std::exchange(view.learned, std::nullopt);
        else
            view.learnFrom({x, poll.clock});
    }
    // Set last, because `learnFrom` needs the previous click here.
    view.last = Click{x, poll.clock};

    ++checked_;
    if (check.ok())
        ++matched_;
    return check;
}

void SpectrogramDrag::notePress(const Poll& poll) {
    // What this press goes on to do may move the playhead before a click that is still pending is checked, which would
    // then take a right axis for a wrong one.
    pending.reset();
    held = true;
    press = poll.pointer;
    pressTab = poll.tab;
    pressClock = poll.clock;
    pressInDisplay = poll.pointer && poll.display && timeArea(*poll.display).contains(*poll.pointer);
}

std::optional<double> SpectrogramDrag::draggedTime(const Poll& poll) {
    // Changing tabs ends the drag; back on the first tab, the distance from the press is tested
    // again.
    dragging_ =
        pressTab == poll.tab && (dragging_ || (pressInDisplay && DragLimits::moved(press, poll.pointer, minMove)));
    const std::optional<TimeAxis>& axis = views[poll.tab].axis;
    if (!dragging_ || !poll.pointer || !axis)
        return std::nullopt;
    const double time = axis->time(poll.pointer->x);
    // Keeps the time within the tab: in a tab of 10 s, 10.4 becomes 10 and -0.2 becomes 0.
    return atLeast(std::min(time, poll.tabSeconds.value_or(time)), 0);
}

void SpectrogramDrag::noteRelease(const Poll& poll) {
    // `held` is still the previous poll's state here, which tells the release itself from later
    // polls with the button up.
    if (held && press && pressInDisplay && pressTab == poll.tab) {
        if (dragging_)
            ++dragsNotChecked_;
        else if (poll.playing == true)
            ++skippedWhilePlaying_;
        else
            pending = PendingClick{poll.tab, press->x, poll.now, pressClock};
    }
    held = false;
    dragging_ = false;
    press.reset();
    pressTab.reset();
    pressInDisplay = false;
}

} // namespace qm
