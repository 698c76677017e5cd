#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/movie/MovieInUse.h"
#include "Quillmar/engine/sends/SendIntake.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// Between sends, holds a proxy job back for a little while facts may still come that make it needless. Each hold
/// is logged once.
class ProxyHolds {
public:
    struct Sources {
        const SessionFacts& session;
        const MovieInUse& movie;
        const SendIntake& intake;
    };

    /// `ranOut` is called when a timed hold is over.
    ProxyHolds(const EngineContext& context, const Sources& sources, std::function<void()> ranOut);

    /// The movie is only a guess. `verb` is what would be done to its proxy: "made" or "copied".
    bool holdsForGuess(std::string_view verb);
    /// Proxies go with the session, and where that is isn't known.
    bool holdsForPlace();

    /// Whether Pro Tools shows a session whose place is still unknown.
    void notePlaceShown(bool shown);
    void forgetPlace();
    void movieChanged();

private:
    void lookAgainAfter(double seconds);

    const EngineContext& context;
    const SessionFacts& session;
    const MovieInUse& movie;
    const SendIntake& intake;
    std::function<void()> ranOut;

    /// The hold of each kind that was last logged for this movie.
    std::optional<std::string> proxyHeldFor;
    std::optional<std::string> placeHeldFor;
    std::optional<double> placeShownAt;
    Lifetime lifetime;
};

} // namespace qm
