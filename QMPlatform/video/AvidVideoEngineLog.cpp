/*
 * Follows a video engine log from its end at the time of opening, tallying the fast scrub and
 * dropped goto lines and pairing each goto with the completion after it. pump() does the reading:
 * it appends pieces to rest, cuts them into lines and passes those to take(). Finished locates
 * queue up until takeLocates() collects them.
 */
#include "QMPlatform/video/AvidVideoEngineLog.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <cmath>
#include <utility>

namespace qm {
namespace {

constexpr std::string_view onLine = "CheckEnableFastScrub EnableFastScrub";
constexpr std::string_view offLine = "CheckEnableFastScrub DisableFastScrub";
constexpr std::string_view dropLine = "Dropping goto";
constexpr std::string_view gotoLine = "VideoSlavePlayer::GotoFrame Pos:";
constexpr std::string_view doneLine = "SLnk_GoTo_DoIt Done";

constexpr std::size_t readSize = 65'536;
constexpr std::size_t longestLine = 1'000'000;
// Once more than this many locates wait uncollected, the oldest is dropped.
constexpr std::size_t mostLocates = 512;

/// The seconds of the day of a line that begins like "14:03:07.250000": fixed widths of digits alone, which unlike
/// EditorClock's have no ranges.
std::optional<double> stamp(std::string_view line) {
    constexpr std::string_view shape = "00:00:00.000000";
    if (line.size() < shape.size())
        return std::nullopt;
    for (std::size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '0' ? !isAsciiDigit(line[i]) : line[i] != shape[i])
            return std::nullopt;
    const auto field = [line](std::size_t at, std::size_t digits) {
        return static_cast<double>(parseInt(line.substr(at, digits)).value_or(0));
    };
    // "14:03:07.250000" gives 50400 + 180 + 7 + 0.25 = 50587.25.
    return field(0, 2) * 3600 + field(3, 2) * 60 + field(6, 2) + field(9, 6) / 1e6;
}

/// The integer that follows the marker at once.
std::optional<std::int64_t> number(std::string_view line, std::string_view marker) {
    constexpr std::size_t mostDigits = 18;
    const std::size_t at = line.find(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const std::string_view text = line.substr(at + marker.size());
    const std::size_t sign = text.starts_with('-') ? 1 : 0;
    // Eighteen digits fit a 64-bit integer, so the cap rules out overflow. It also bounds the
    // length when the digits run to the end of the line and the search returns npos.
    return parseInt(text.substr(0, std::min(text.find_first_not_of("0123456789", sign), sign + mostDigits)));
}

void count(AvidVideoEngineLog::Tally& tally, std::string_view line) {
    ++tally.count;
    // A line without a time stamp still counts, but leaves the last known time alone.
    if (const auto at = stamp(line))
        tally.last = at;
}

} // namespace

AvidVideoEngineLog::AvidVideoEngineLog(Path url, std::unique_ptr<host::ReadableFile> file)
    : url_(std::move(url)), file(std::move(file)) {
    skipToEnd();
}

std::optional<AvidVideoEngineLog> AvidVideoEngineLog::open(const Path& url, const host::FileSystem& files) {
    auto file = files.openForReading(url);
    if (!file)
        return std::nullopt;
    return AvidVideoEngineLog(url, std::move(*file));
}

double AvidVideoEngineLog::secondsOfDay(const host::Clock& clock) {
    return clock.local(clock.now()).secondsOfDay();
}

bool AvidVideoEngineLog::later(double a, double b) {
    constexpr double day = 86'400;
    // Times of day wrap at midnight, so the shorter way round the clock decides. For a = 10 and b
    // = 86390, the remainder is -43180, which shifts to 43220; that exceeds 43200, so a is later.
    // Equal times give exactly 43200 and hence false.
    const double shifted = std::fmod(a - b + day / 2, day);
    return (shifted < 0 ? shifted + day : shifted) > day / 2;
}

void AvidVideoEngineLog::pump() {
    std::string bytes;
    do {
        bytes = file->read(offset, readSize).value_or("");
        offset += std::ssize(bytes);
        rest += bytes;
        // A full piece means more may follow; a short or failed read ends the loop. offset already
        // lies past any unfinished line, whose beginning survives only in rest.
        takeLines();
    } while (bytes.size() == readSize);
}

void AvidVideoEngineLog::skipToEnd() {
    offset = file->size().value_or(offset);
    // Bytes from before the jump mustn't be joined to those after it, nor an old goto to a new
    // completion. The tallies carry on.
    rest.clear();
    locates.clear();
    pending.reset();
}

std::deque<AvidVideoEngineLog::Locate> AvidVideoEngineLog::takeLocates() {
    return std::exchange(locates, {});
}

void AvidVideoEngineLog::takeLines() {
    std::size_t start = 0;
    for (std::size_t end = rest.find('\n'); end != std::string::npos; end = rest.find('\n', start)) {
        take(std::string_view(rest).substr(start, end - start));
        start = end + 1;
    }
    rest.erase(0, start);
    // Keeps memory bounded when no line break arrives.
    if (rest.size() > longestLine)
        rest.clear();
}

void AvidVideoEngineLog::take(std::string_view line) {
    if (contains(line, onLine)) {
        count(on_, line);
    } else if (contains(line, offLine)) {
        count(off_, line);
    } else if (contains(line, dropLine)) {
        count(dropped_, line);
    } else if (contains(line, doneLine)) {
        complete(stamp(line));
    } else if (const auto frame = number(line, gotoLine)) {
        // A newer goto replaces one still pending: with gotos at 10.0 and 12.0 and a completion at
        // 12.5, a single locate results, taken at 12.0 and started at 12.5.
        if (const auto at = stamp(line))
            pending = Locate{.frame = *frame, .taken = *at};
    }
}

void AvidVideoEngineLog::complete(std::optional<double> at) {
    // Clears the pending goto even when the completion has no readable time, so that a later
    // completion can't claim it.
    if (const auto asked = std::exchange(pending, std::nullopt); asked && at)
        locates.push_back({.frame = asked->frame, .taken = asked->taken, .started = *at});
    if (locates.size() > mostLocates)
        locates.pop_front();
}

} // namespace qm
