/*
 * Simulates how the engine handles locates and writes the matching log lines. Each locate first
 * settles whether fast scrub has lapsed, then is either dropped or added to the time for which the
 * engine is busy. No timer runs: a state that depends on time is brought up to date when the next
 * locate comes.
 */
#include "standins/video-engine/EngineLog.h"

#include <fmt/core.h>

#include <algorithm>
#include <tuple>

namespace qm::standin {

Result<EngineLog> EngineLog::create(host::FileSystem& files, const host::Clock& clock, const Path& home) {
    const Path folder = home / "Library/Logs/Avid";
    const std::string launch = clock.local(clock.now()).format("yyyy_MM_dd_HH_mm_ss_SSS");
    const Path path = folder / fmt::format("Pro_Tools_Video_{}.LOG", launch);
    // The first step that fails ends the chain, and its error is what the caller gets.
    return files.makeFolders(folder)
        .and_then([&] { return files.openForWriting(path, host::FileSystem::Existing::keep); })
        .map([&](std::unique_ptr<host::WritableFile> opened) { return EngineLog(std::move(opened), clock); });
}

EngineLog::EngineLog(std::unique_ptr<host::WritableFile> file, const host::Clock& clock)
    : file(std::move(file)), clock(clock) {}

void EngineLog::setCard(std::string_view name) {
    line(clock.now(), fmt::format("GetHardwareDescription_DoIt, family: {}, model: ", name));
    if (!name.empty())
        line(clock.now(), fmt::format("Open I/O Selected the {}, ID# 1", name));
}

void EngineLog::setFastScrub(FastScrub state) {
    fastScrub = state;
    line(clock.now(), fmt::format("CheckEnableFastScrub {}FastScrub", state == FastScrub::off ? "Disable" : "Enable"));
}

bool EngineLog::locate(std::int64_t frame) {
    constexpr double restToGoOff = 0.5;
    const Date now = clock.now();
    // After a locate at 10.0, one at 10.5 first logs the switch to off, with the time 10.5. The
    // stuck state is passed over here.
    if (fastScrub == FastScrub::on && lastAsked && now - *lastAsked >= restToGoOff)
        setFastScrub(FastScrub::off);
    // A dropped locate counts as asked too, so it also keeps fast scrub on.
    lastAsked = now;
    if (toDrop > 0) {
        --toDrop;
        line(now, "Dropping goto");
        return false;
    }
    // Locates queue up behind each other: with a lag of 0.2, those at 10.0 and 10.1 are done at
    // 10.2 and 10.4. The line for the end is written at once with that later time, so times in the
    // file can run ahead of the lines that follow.
    busyUntil = std::max(busyUntil, now) + lag;
    line(now, fmt::format("VideoSlavePlayer::GotoFrame Pos:{}", frame));
    line(busyUntil, "SLnk_GoTo_DoIt Done");
    return true;
}

void EngineLog::line(Date date, std::string_view text) {
    const CivilTime time = clock.local(date);
    std::ignore = file->append(fmt::format("{}.{:06} {}\n", time.format("HH:mm:ss"), time.microsecond, text));
}

} // namespace qm::standin
