#pragma once

namespace qm {

class FollowEngine;

namespace MoviePanel {

/// Asks for a movie file, and makes it the open session's movie.
void choose(FollowEngine& engine);

} // namespace MoviePanel

} // namespace qm
