#pragma once

#include "tests/harness/Studio.h"

namespace qm::bench {

/// The real application, watching, with the proxy made of a grainy 720-line movie at 23.976. Pro Tools' video window,
/// whose place the picture takes, is 960 by 540, with room for another to its left. Its track has a long clip and a
/// short one.
class FollowScene : public testing::Studio {
public:
    static constexpr std::size_t longClip = 0;
    static constexpr std::size_t shortClip = 1;

    /// The long clip's tab lasts that long, handles included.
    explicit FollowScene(double tabSeconds);

    /// Sends the clip and waits until its first frame shows.
    void follow(std::size_t clip);
    /// Sends it back and waits until the picture has gone.
    void endFollow();
};

} // namespace qm::bench
