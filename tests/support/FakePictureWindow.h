/*
 * Simulates a player by arithmetic: the position follows from a stored time, a rate and the uptime
 * at which they were set. Commands arrive through apply; a rate change takes hold at once, while a
 * seek is posted to the scheduler's main queue and lands later. The window holds the scheduler by
 * reference, so the scheduler must outlive it.
 */
#pragma once

#include "QMCore/support/Variant.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMPlatform/follow/PictureWindow.h"

namespace qm::testing {

/// A picture window without pixels, whose player runs on simulated time.
class FakePictureWindow final : public PictureWindow {
public:
    explicit FakePictureWindow(host::ManualScheduler& scheduler) : scheduler(scheduler) {}

    double seekSeconds = 0.01;
    /// Whether it is on the current desktop while visible.
    bool onThisDesktop = true;
    std::vector<ActionItem> sizeItems;

    VideoPlacement placement = VideoPlacement::front;
    bool blank = false;
    BorderColor borderColor = plainBorder;
    std::string label;

    /// The movie time that the user sees; absent while the picture is off the screen or black.
    std::optional<double> shownTime() const {
        return visible && loaded && !blank && !covered_ ? std::optional(snapshot().time) : std::nullopt;
    }
    // The frame is stored before the callback, so a handler that asks for frame() gets the new
    // one.
    void dragTo(const BottomLeftRect& frame) {
        frame_ = frame;
        onUserMoved(frame);
    }

    // Loading and unloading leave the player's time and rate alone; those change through apply and
    // hide.
    void load(const Path& movie) override { loaded = movie; }
    void unload() override { loaded.reset(); }
    std::optional<Path> movie() const override { return loaded; }
    // Commands run in order, but a seek followed by a play starts playing from the old position
    // and jumps when the seek lands.
    void apply(const PlayerCommands& commands) override {
        for (const PlayerCommand& command : commands)
            match(
                command, [&](const SeekCommand& seek) { seekTo(seek.to); },
                [&](const SetRateCommand& set) { setRate(set.rate); },
                [&](const BlankCommand& set) { blank = set.blank; }, [&](const PlayCommand&) { setRate(1); },
                [&](const PauseCommand&) { setRate(0); });
    }
    // With time 10 and rate 1 set at uptime 100, uptime 103 gives 13; at rate 0 it stays 10. The
    // result isn't limited to the movie's length.
    PlayerSnapshot snapshot() const override {
        return {player.time + player.rate * (scheduler.uptime() - playerSetAt), player.rate};
    }

    void show(const BottomLeftRect& frame, VideoPlacement newPlacement) override {
        frame_ = frame;
        reveal(newPlacement);
    }
    // Uses the last frame given. An empty one leaves the window invisible, though the placement is
    // still taken.
    void reveal(VideoPlacement newPlacement) override {
        placement = newPlacement;
        visible = !frame_.isEmpty();
    }
    void setPlacement(VideoPlacement newPlacement) override { placement = newPlacement; }
    // Pauses as well, whereas conceal lets the movie time run on out of sight.
    void hide() override {
        setRate(0);
        conceal();
    }
    void conceal() override { visible = false; }
    void bringToThisDesktop() override { onThisDesktop = true; }
    bool isVisible() const override { return visible; }
    bool onScreenHere() const override { return visible && onThisDesktop; }
    BottomLeftRect frame() const override { return frame_; }
    bool userMovePending() const override { return false; }

    bool everyDesktop() const override { return everyDesktop_; }
    void setEveryDesktop(bool every) override { everyDesktop_ = every; }
    double border() const override { return border_; }
    void setBorder(double border) override { border_ = border; }
    void setBorderColor(BorderColor color) override { borderColor = color; }
    bool labelShown() const override { return labelShown_; }
    void setLabelShown(bool shown) override { labelShown_ = shown; }
    void setLabel(const std::string& text) override { label = text; }
    std::optional<std::string> noticeText() const override { return notice; }
    void setNotice(const std::optional<std::string>& text) override { notice = text; }
    bool covered() const override { return covered_; }
    void setCovered(bool covered) override { covered_ = covered; }
    std::vector<ActionItem> sizeMenu() override { return sizeItems; }

private:
    // The position so far must be worked out before playerSetAt moves, or the time played since
    // the last change would be lost.
    void setRate(float rate) {
        player = {snapshot().time, rate};
        playerSetAt = scheduler.uptime();
    }
    // The target isn't advanced for the delay, and the rate in force at landing carries on from
    // there. A second seek doesn't cancel the first: both land, and each reports.
    void seekTo(double time) {
        scheduler.main().postAfter(seekSeconds, lifetime.guard([this, time] {
            player.time = time;
            // Restarted together with the time; otherwise snapshot would add the seconds played
            // before the seek to the new position.
            playerSetAt = scheduler.uptime();
            if (onSeekFinished)
                onSeekFinished(playerSetAt);
        }));
    }

    host::ManualScheduler& scheduler;
    std::optional<Path> loaded;
    PlayerSnapshot player;
    double playerSetAt = 0;
    BottomLeftRect frame_;
    bool visible = false;
    bool everyDesktop_ = false;
    double border_ = 0;
    bool labelShown_ = true;
    std::optional<std::string> notice;
    bool covered_ = false;
    // Declared last, so it is destroyed before the members that a posted seek writes to.
    Lifetime lifetime;
};

} // namespace qm::testing
