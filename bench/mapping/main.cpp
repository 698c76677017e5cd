// Mapping a send runs on the main thread, and its hardest case is one long chain of crossfaded clips.

#include "QMCore/session/ProToolsSendRead.h"
#include "bench/common/Figures.h"

#include <fmt/core.h>

#include <cstdlib>

namespace {

using namespace qm;

constexpr std::int64_t handle = 96000;
constexpr std::int64_t fade = 4800;
constexpr std::int64_t tolerance = 240;

struct Send {
    ProToolsSendRead read;
    std::map<std::int64_t, TabCapture> tabs;
};

/// Every tab holds its crossfades whole, so that a run can start at any clip and reach the last: the most work.
Send crossfadeChain(std::int64_t clips) {
    Send send{.read = {.info = {.tracks = {{"Dialog"}}, .fades = {{}}, .channelCounts = {1}}}};
    std::int64_t start = 0;
    for (std::int64_t number = 1; number <= clips; ++number) {
        const std::int64_t end = start + 48000 + 997 * number;
        const std::int64_t head = number > 1 ? fade : 0;
        const std::int64_t tail = number < clips ? fade : 0;
        send.read.info.tracks[0].clips.push_back({fmt::format("Line {}", number), start, end});
        if (tail > 0)
            send.read.info.fades[0].push_back({end, end + tail, "(cross fade)"});
        send.tabs[number] = {.frames = head + end - start + tail + 2 * handle, .channels = 1};
        start = end + tail;
    }
    send.read.outSample = start;
    return send;
}

/// Reports the time, and tells whether the send mapped.
bool measure(const std::string& name, const Send& send) {
    bool fits = false;
    // A preferred handle that is slightly off adds one more candidate to try.
    const double seconds =
        bench::medianSeconds(15, [&] { fits = send.read.map(send.tabs, tolerance, handle + 100).has_value(); });
    bench::report(name, seconds * 1000, "ms");
    return fits;
}

} // namespace

int main() {
    for (const std::int64_t clips : {32, 200}) {
        Send send = crossfadeChain(clips);
        const bool fits = measure(fmt::format("mapping.chain{}.fitting", clips), send);
        // Only the last tab is wrong, so nothing can be ruled out early.
        send.tabs[clips].frames += 10 * fade;
        const bool stillFits = measure(fmt::format("mapping.chain{}.not_fitting", clips), send);
        if (!fits || stillFits) {
            fmt::print(stderr, "The chain of {} clips was mapped wrongly.\n", clips);
            return EXIT_FAILURE;
        }
    }
    return EXIT_SUCCESS;
}
