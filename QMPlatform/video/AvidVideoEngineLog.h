#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// What the Avid Video Engine has logged since its log was opened. Its times are seconds of the local day, which wrap
/// at midnight: compare them with later(). It belongs to one thread.
class AvidVideoEngineLog {
public:
    struct Locate {
        std::int64_t frame = 0;
        /// When the engine was asked, and when it had carried it out.
        double taken = 0;
        double started = 0;

        bool operator==(const Locate&) const = default;
    };

    /// The lines of one kind.
    struct Tally {
        std::int64_t count = 0;
        /// Of the last one that had a readable stamp.
        std::optional<double> last;
    };

    /// Both begin at the log's end.
    AvidVideoEngineLog(Path url, std::unique_ptr<host::ReadableFile> file);
    static std::optional<AvidVideoEngineLog> open(const Path& url, const host::FileSystem& files);

    static double secondsOfDay(const host::Clock& clock);
    /// Whether `a` lies less than 12 hours after `b`.
    static bool later(double a, double b);

    const Path& url() const { return url_; }
    /// Fast scrub coming on and going off, and the locates that the engine dropped.
    const Tally& on() const { return on_; }
    const Tally& off() const { return off_; }
    const Tally& dropped() const { return dropped_; }

    /// Takes in the lines that have been completed since. Never waits.
    void pump();
    /// Passes over them instead, and forgets the locates. The tallies stay.
    void skipToEnd();
    /// The locates carried out since the last call, oldest first.
    std::deque<Locate> takeLocates();

private:
    void takeLines();
    void take(std::string_view line);
    void complete(std::optional<double> at);

    Path url_;
    Tally on_;
    Tally off_;
    Tally dropped_;
    std::deque<Locate> locates;
    /// Asked for, and not yet carried out.
    std::optional<Locate> pending;
    std::unique_ptr<host::ReadableFile> file;
    std::int64_t offset = 0;
    /// The line that hasn't ended yet.
    std::string rest;
};

} // namespace qm
