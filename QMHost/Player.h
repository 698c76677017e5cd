#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Path.h"
#include "QMHost/MediaError.h"
#include "QMHost/Scheduler.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm::host {

struct PixelSize {
    int width = 0;
    int height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelSize&) const = default;
};

/// The largest size of this shape within the bounds.
PixelSize fitted(Size shape, PixelSize bounds);

/// Memory that the screen's server may map too: the number of a System V segment, which the system removes once
/// the last process that maps it lets go of it.
struct SharedMemory {
    int segment = -1;
    std::size_t size = 0;
};

/// A frame made ready for the screen: rows from the top, each pixel 0xFFRRGGBB in the machine's byte order.
struct Picture {
    PixelSize size;
    int bytesPerRow = 0;
    std::shared_ptr<const std::uint8_t> pixels;
    /// What holds the pixels, from its start, when it can be shared; the same for each picture made in it.
    std::shared_ptr<const SharedMemory> memory;
    /// To be turned clockwise this often when it is drawn.
    int quarterTurns = 0;
};

/// Plays a movie's picture, without sound, by a clock of its own. Main queue only; no callback runs inside a call.
class Player {
public:
    /// picture() has changed to another frame, or to the same one in another size.
    Task onPicture;

    virtual ~Player() = default;

    /// Replaces the movie, and stands at its start. `onFailed` is called when it can't be opened, unless it has been
    /// replaced by then.
    virtual void load(const Path& movie, std::function<void(const MediaError&)> onFailed) = 0;
    virtual void unload() = 0;

    /// Goes to the frame that holds the time, the last one for a time beyond it; the clock stands until it is there.
    /// `done` runs exactly once: after onPicture, or when the seek has been overtaken or has no movie to seek in.
    virtual void seek(double seconds, Task done) = 0;
    /// 0 pauses. It takes effect at once, and the time doesn't jump.
    virtual void setRate(float rate) = 0;
    /// 0 also at the movie's end, and without a movie.
    virtual float rate() const = 0;
    virtual double time() const = 0;

    /// The size at which the movie is meant to be seen; absent until it has opened.
    virtual std::optional<Size> presentationSize() const = 0;
    /// The pixels that pictures are fitted into.
    virtual void setViewport(PixelSize viewport) = 0;
    /// While nobody watches, playing only runs the clock.
    virtual void setWatched(bool watched) = 0;
    /// The frame to show now, or null.
    virtual const Picture* picture() const = 0;
};

} // namespace qm::host
