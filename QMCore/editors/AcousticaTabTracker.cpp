/*
 * Follows the tab in front through successive views, which must come in the order they were seen.
 * `update` searches the other tabs only when cursor and range have both jumped, and otherwise
 * keeps its answer. Each view is recorded under the tab it was put down to, and later searches
 * draw on those records.
 */
#include "QMCore/editors/AcousticaTabTracker.h"

#include "QMCore/model/EditorClock.h"
#include "QMCore/support/Numbers.h"

#include <algorithm>
#include <initializer_list>

namespace qm {

namespace {

bool sameRange(const AcousticaView& a, const AcousticaView& b) {
    return a.viewFrom == b.viewFrom && a.viewTo == b.viewTo && a.viewDuration == b.viewDuration;
}

// The answers are all worked out before the call; their order only sets which one is preferred.
std::optional<std::int64_t> firstAnswer(std::initializer_list<std::optional<std::int64_t>> answers) {
    for (const auto& answer : answers)
        if (answer)
            return answer;
    return std::nullopt;
}

} // namespace

std::optional<AcousticaView> AcousticaView::parse(std::string_view cursor, std::string_view viewFrom,
                                                  std::string_view viewTo, std::string_view viewDuration) {
    const auto position = EditorClock::acousticaMillis(cursor);
    const auto from = EditorClock::acousticaMillis(viewFrom);
    const auto to = EditorClock::acousticaMillis(viewTo);
    const auto duration = EditorClock::acousticaMillis(viewDuration);
    if (!position || !from || !to || !duration)
        return std::nullopt;
    return AcousticaView{*position, *from, *to, *duration};
}

std::optional<std::int64_t> AcousticaTabTracker::update(const AcousticaView& view) {
    if (!last)
        current_ = firstAnswer({zoomedToFit(view), longEnough(view)});
    else if (view.cursor != last->cursor && !sameRange(view, *last))
        current_ = firstAnswer({seenBefore(view), longEnough(view), zoomedToFit(view)});
    last = view;
    // Scrolling or playing within a tab renews its record too, so that `seenBefore` can match the
    // view the tab was left with.
    if (current_)
        known[*current_] = view;
    return current_;
}

std::optional<std::int64_t> AcousticaTabTracker::seenBefore(const AcousticaView& view) const {
    for (const auto& [tab, recorded] : known)
        if (tab != current_ && recorded == view)
            return tab;
    return std::nullopt;
}

template <class Test>
std::optional<std::int64_t> AcousticaTabTracker::onlyTab(Test test) const {
    std::optional<std::int64_t> found;
    // `exchange` hands back the earlier match, so a second one makes the answer absent: if tabs 1
    // and 2 both pass, neither is chosen.
    for (const auto& [tab, length] : tabLengths_)
        if (tab != current_ && test(tab, length) && std::exchange(found, tab))
            return std::nullopt;
    return found;
}

std::optional<std::int64_t> AcousticaTabTracker::zoomedToFit(const AcousticaView& view) const {
    const auto near = [this](std::int64_t a, std::int64_t b) {
        return saturatingSubtract(std::max(a, b), std::min(a, b)) <= toleranceMs_;
    };
    // Leaving out known tabs can settle a tie: of two tabs of 5000 ms, a fitted view means the
    // second once the first is known.
    return onlyTab([&](std::int64_t tab, std::int64_t length) {
        return !known.contains(tab) && near(view.viewFrom, 0) && near(view.viewTo, length) &&
               near(view.viewDuration, length);
    });
}

std::optional<std::int64_t> AcousticaTabTracker::longEnough(const AcousticaView& view) const {
    return onlyTab([&](std::int64_t, std::int64_t length) {
        // With a tolerance of 10, a tab of 5000 ms can show a view that ends at 5010 but not at
        // 5011.
        return saturatingAdd(length, toleranceMs_) >= std::max(view.cursor, view.viewTo);
    });
}

} // namespace qm
