#pragma once

#include "QMHost/Clock.h"
#include "QMHost/Player.h"
#include "QMHost/portable/media/MovieTime.h"

namespace qm::host {

/// The clock and the choice of what to show live on the main queue. Each movie has a queue of its own, which is asked
/// for one frame at a time: the one that is needed now or, while playing, the one after it, which then waits for its
/// moment. So a paused player has nothing scheduled, and a movie on a dead drive holds up no other.
class FFmpegPlayer final : public Player {
public:
    FFmpegPlayer(Scheduler& scheduler, const Clock& clock);
    ~FFmpegPlayer() override;

    void load(const Path& file, std::function<void(const MediaError&)> onFailed) override;
    void unload() override;
    void seek(double seconds, Task done) override;
    void setRate(float rate) override;
    float rate() const override;
    double time() const override;
    std::optional<Size> presentationSize() const override;
    void setViewport(PixelSize viewport) override;
    void setWatched(bool watched) override;
    const Picture* picture() const override;

private:
    struct Facts {
        Ticks duration = 0;
        Size size;
    };
    struct Source;
    struct Movie;
    struct Rendered;

    void advanceSoon();
    void advance();
    void requestWhatIsNeeded();
    void request(Ticks time, Urgency urgency);
    void finishSeek(Rendered frame);
    void present(Rendered frame);
    void abandonSeek();
    void setClock(double time);
    Ticks tickToShow() const;

    Scheduler& scheduler;
    const Clock& clock;
    std::unique_ptr<Movie> movie;
    PixelSize viewport;
    bool watched = true;

    /// The movie's time was `clockTime` at `clockUptime`, and has run at the rate since.
    double clockTime = 0;
    double clockUptime = 0;
    float rate_ = 0;
};

} // namespace qm::host
