/*
 * Sorts the application in front into one of four kinds and follows where the user has gone,
 * holding back moves that may not last. note() either applies a move at once or leaves it waiting,
 * and a waiting move takes effect only through check(), so the caller has to call that when due()
 * runs out.
 */
#include "QMCore/model/FrontAppWatch.h"

#include "QMCore/model/AcousticaEdition.h"
#include "QMCore/model/SpectraLayersEdition.h"
#include "QMCore/rx/RXEdition.h"
#include "QMCore/support/Numbers.h"

#include <utility>

namespace qm {
namespace {

using Away = FrontAppWatch::Away;
using Front = FrontAppWatch::Front;

/// Just under the hold, so that a check made exactly when it is due isn't lost to rounding.
constexpr double confirmedAfter = 0.499999999;

bool isEditor(const FrontAppWatch::Applications& applications) {
    // A known process ID decides alone; the bundle ID counts only without one.
    if (applications.editorPID)
        return applications.pid == *applications.editorPID;
    if (applications.editor == EditorKind::acoustica)
        return AcousticaEdition::isEditor(applications.bundleID);
    if (applications.editor == EditorKind::spectraLayers)
        return SpectraLayersEdition::isEditor(applications.bundleID);
    return RXEdition::isEditor(applications.bundleID);
}

std::optional<Away> awayOf(Front front) {
    if (front == Front::proTools)
        return Away::proTools;
    if (front == Front::other)
        return Away::other;
    return std::nullopt;
}

} // namespace

Front FrontAppWatch::front(const Applications& applications) {
    if (applications.pid == applications.ourPID)
        return Front::ours;
    if (applications.bundleID == proToolsBundleID || applications.bundleID == videoEngineBundleID)
        return Front::proTools;
    return isEditor(applications) ? Front::editor : Front::other;
}

void FrontAppWatch::start(Front front) {
    settle(awayOf(front));
}

bool FrontAppWatch::note(Front front, double now) {
    // Passing away_ back in drops a waiting move and reports no change.
    if (front == Front::ours)
        return settle(away_);
    const std::optional<Away> target = awayOf(front);
    // Taken at once: a return to the editor, the place already settled on, and any move from
    // another application. Left to wait are leaving the editor and going from Pro Tools to another
    // application.
    if (!target || away_ == target || away_ == Away::other)
        return settle(target);
    waiting = target;
    // The first time is kept when the target changes. Leaving the editor for Pro Tools at 10.0 and
    // going on to another application at 10.3 lets check() settle on the latter at 10.5.
    since = since.value_or(now);
    return false;
}

bool FrontAppWatch::check(double now) {
    if (!since || now - *since < confirmedAfter)
        return false;
    return settle(waiting);
}

std::optional<double> FrontAppWatch::due(double now) const {
    return since ? std::optional(atLeast(*since + hold - now, 0)) : std::nullopt;
}

/// Drops any pending move, and tells whether `away` is a change.
bool FrontAppWatch::settle(std::optional<Away> away) {
    waiting.reset();
    since.reset();
    // std::exchange returns the old value, so this compares old with new.
    return std::exchange(away_, away) != away;
}

std::string_view rawValue(Front front) {
    return rowOf(std::array{"editor", "ours", "proTools", "other"}, front);
}

std::string_view rawValue(Away away) {
    return rowOf(std::array{"proTools", "other"}, away);
}

} // namespace qm
