/*
 * Converts a movie to a small ProRes Proxy file through the host's probe and transcoder. make()
 * takes the movie's facts from the probe, derives the transcoding request from them, and turns the
 * transcoder's frame times into percentages and its failures into phrases. undecodableCodec()
 * answers separately whether the system decodes the movie at all, and names the codec if not. The
 * object keeps no state between calls.
 */
#include "QMPlatform/proxies/AVProxyMaker.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/proxies/ProxyFailure.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <fmt/core.h>

#include <algorithm>
#include <future>
#include <limits>
#include <utility>

namespace qm {
namespace {

using Transcoder = host::MovieTranscoder;

// Stands in when the picture track gives a time scale below 1.
constexpr int fallbackTimeScale = 24'000;
/// Mac OS Roman from byte 128 on.
constexpr std::u32string_view macRoman = U"ÄÅÇÉÑÖÜáàâäãåçéèêëíìîïñóòôöõúùûü†°¢£§•¶ß®©™´¨≠ÆØ∞±≤≥¥µ∂∑∏π∫ªºΩæø"
                                         U"¿¡¬√ƒ≈∆«»…\u00A0ÀÃÕŒœ–—“”‘’÷◊ÿŸ⁄€‹›ﬁﬂ‡·‚„‰ÂÊÁËÈÍÎÏÌÓÔ\uF8FFÒÚÛÙıˆ˜¯˘˙˚¸˝˛ˇ";
// fourCC() indexes the table with a byte less 128, so it needs an entry for each value from 128 to
// 255.
static_assert(macRoman.size() == 128);

int narrowed(std::int64_t pixels) {
    return static_cast<int>(std::clamp<std::int64_t>(pixels, 0, std::numeric_limits<int>::max()));
}

/// The even width nearest to the source's shape.
int proxyWidth(Size natural, std::int64_t height) {
    // Rounding half the width and doubling it keeps the result even: 2048×858 at height 540 gives
    // 644.47, so 644 and a width of 1288. The division needs a natural height above 0, which
    // make() checks first.
    const std::int64_t half = roundedInt(natural.width * static_cast<double>(height) / natural.height / 2);
    // A very narrow picture would round to 0, so the width is at least 2.
    return std::max(narrowed(saturatingMultiply(half, 2)), 2);
}

std::optional<Transcoder::StartTimecode> startOf(std::string_view text, double nominalFrameRate) {
    const auto timecode = Timecode::parse(text);
    // Written as a negation so that a rate that is not a number is turned down too.
    if (!timecode || !(nominalFrameRate > 0))
        return std::nullopt;
    // The nominal rate is a whole number, so 29.97 counts as 30, and a rate that rounds to 0
    // counts as 1.
    const FrameRate rate{.nominal = std::max<std::int64_t>(roundedInt(nominalFrameRate), 1),
                         .dropFrame = contains(text, ";")};
    const auto frameNumber = timecode->checkedFrameIndex(rate);
    // The start timecode holds a 32-bit frame number. One that doesn't fit leaves the proxy
    // without a start timecode and doesn't fail the job.
    if (!frameNumber || !std::in_range<std::int32_t>(*frameNumber))
        return std::nullopt;
    return Transcoder::StartTimecode{static_cast<std::int32_t>(*frameNumber), rate.dropFrame};
}

std::string describe(const Transcoder::Failure& failure, const Transcoder::Request& request) {
    using Step = Transcoder::Failure::Step;
    const std::string reason = failure.reason.empty() ? "?" : failure.reason;
    switch (failure.step) {
    case Step::settings:
        return fmt::format("the ProRes Proxy writer refused {}×{}", request.width, request.height);
    case Step::readerOutput:
        return "the movie can't be read frame by frame";
    case Step::startReading:
        return "the movie can't be decoded: " + reason;
    case Step::startWriting:
        return "the proxy can't be written: " + reason;
    case Step::reading:
        return "the movie stopped decoding: " + reason;
    case Step::writing:
        return failure.reason.empty() ? "the proxy writer failed" : "the proxy writer failed: " + reason;
    case Step::finishing:
        return "the proxy didn't finish: " + reason;
    case Step::stopped:
        // Leaves the switch for the return below, which also serves a step that no case names.
        break;
    }
    return ProxyFailure::stopped;
}

} // namespace

std::optional<std::string> AVProxyMaker::undecodableCodec(const Path& movie) const {
    // Both take a while, each on one core.
    auto decodes = std::async(std::launch::async, [&] { return probe.decodesFirstFrame(movie); });
    const auto facts = probe.facts(movie);
    // Returning here still waits for the decoding check: the future of std::async blocks in its
    // destructor until the task ends, which also keeps the task's references valid.
    if (!facts || !facts->picture)
        return noPictureTrack;
    // The codec is named only when the first frame fails to decode, however unusual it is.
    if (decodes.get())
        return std::nullopt;
    return facts->picture->codec ? fourCC(*facts->picture->codec) : "?";
}

Result<> AVProxyMaker::make(const Request& request, const std::function<void(double)>& progress,
                            const std::function<bool()>& shouldStop) const {
    const auto facts = probe.facts(request.movie);
    // The duration is needed for the progress and the height for the proxy's width, so either one
    // missing ends the job before the partial file is touched.
    if (!facts || !facts->seconds || !facts->picture || !(facts->picture->naturalSize.height > 0))
        return fail("the movie's picture track can't be read");
    const host::PictureTrack& picture = *facts->picture;
    const Transcoder::Request transcoding{.source = request.movie,
                                          .destination = request.partial,
                                          .width = proxyWidth(picture.naturalSize, request.height),
                                          .height = narrowed(request.height),
                                          .timeScale = picture.naturalTimeScale < 1 ? fallbackTimeScale
                                                                                    : picture.naturalTimeScale,
                                          .timecode = startOf(request.startTimecode, picture.nominalFrameRate)};
    files.remove(request.partial);

    // No percentage equals -1, so the first frame is reported even at 0.
    std::int64_t lastPercent = -1;
    const auto onFrame = [&, seconds = *facts->seconds](double time) {
        // With 120 seconds, a frame at 30 gives 25, reported as 0.25. Clamping covers frames timed
        // outside the stated duration, and a duration of 0 stays at 0 until the end.
        const std::int64_t percent = seconds > 0 ? saturatingInt(100 * clamped(time / seconds, 0, 1)) : 0;
        // Stores the new percentage and compares it with the old one, so the many frames within
        // one percent cause a single report.
        if (std::exchange(lastPercent, percent) != percent)
            progress(static_cast<double>(percent) / 100);
    };
    if (const auto made = transcoder.transcode(transcoding, {onFrame, shouldStop}); !made)
        return fail(describe(made.error(), transcoding));
    // Frame times may stop short of the stated duration, so completion is reported separately. It
    // can repeat a 1 already reported.
    progress(1);
    return {};
}

// Takes the highest byte first, so 0x61766331 gives "avc1". Bytes from 128 on go through the
// table: 0xA9 becomes "©".
std::string AVProxyMaker::fourCC(std::uint32_t code) {
    std::u32string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char32_t byte = (code >> shift) & 0xff;
        text.push_back(byte < 128 ? byte : macRoman[byte - 128]);
    }
    return utf8(text);
}

} // namespace qm
