#pragma once

#include "QMCore/model/ByteSource.h"
#include "QMCore/support/Path.h"

/// What a movie file's own bytes say of it, for telling the user why no reader could open it.
namespace qm::MovieFileShape {

enum class Shape {
    empty,
    /// A QuickTime or MPEG-4 file with its index, the `moov` box.
    quickTime,
    /// One without it, as a recording is until it is closed.
    quickTimeWithoutIndex,
    /// A movie of another kind, by the bytes its container begins with.
    otherMovie,
    /// Anything else.
    other,
};

/// Walks the file's outermost boxes as far as its index. Past a box that runs beyond the end of the file, or what
/// isn't a box, none can be reached.
Shape of(const ByteSource& file);

/// Its name says QuickTime or MPEG-4, which this Mac reads itself.
bool namedAsQuickTime(const Path& movie);

} // namespace qm::MovieFileShape
