/*
 * Feeds arbitrary bytes to the parsers of logs, messages, clocks, media headers and stored
 * settings, and checks promises that hold for any input. fuzzTargets() pairs a name with a
 * function that takes the bytes; a broken promise leaves that function as an exception. Input that
 * a parser refuses is no failure, so most targets simply stop there. Results that are thrown away
 * still matter, since the call itself must cope with the input.
 */
#include "tests/fuzz/FuzzTargets.h"

#include "QMCore/diagnostics/CrashReports.h"
#include "QMCore/diagnostics/LogPrivacy.h"
#include "QMCore/editors/AcousticaTime.h"
#include "QMCore/editors/SpectraLayersLog.h"
#include "QMCore/model/AppSettings.h"
#include "QMCore/model/EditorClock.h"
#include "QMCore/model/EditorTabName.h"
#include "QMCore/model/SeenPlacements.h"
#include "QMCore/model/SwapRestoreNote.h"
#include "QMCore/model/WAVInfo.h"
#include "QMCore/protools/GRPCFrame.h"
#include "QMCore/protools/ProToolsTraceReader.h"
#include "QMCore/proxies/FFmpegOutput.h"
#include "QMCore/proxies/MovieFileShape.h"
#include "QMCore/rx/ConnectFileName.h"
#include "QMCore/rx/RXTime.h"
#include "QMCore/session/ClipParts.h"
#include "QMCore/session/MovieChoice.h"
#include "QMCore/session/TabMapFile.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMCore/video/ProToolsVideo.h"
#include "QMHost/linux/peers/PeerProtocol.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/updates/UpdateFeed.h"
#include "QMPlatform/protools/NativePTSLReader.h"
#include "QMPlatform/video/AvidVideoEngineLog.h"
#include "tests/fuzz/BytesAsInput.h"
#include "tests/support/MemoryDefaults.h"

#include <array>
#include <cmath>
#include <stdexcept>

namespace qm::testing {

namespace {

constexpr std::string_view user = "kim";
// 30 nominal frames slowed by 1000/1001, with drop-frame labels.
constexpr FrameRate dropFrameRate{.nominal = 30, .pulled = true, .dropFrame = true};

// Throws rather than asserts, so a broken promise is also noticed in a build where assertions are
// off.
void expect(bool holds, const char* promise) {
    if (!holds)
        throw std::logic_error(promise);
}

// No time at all passes, as it counts as 0; infinity and NaN don't.
void expectFinite(std::optional<double> seconds) {
    expect(std::isfinite(seconds.value_or(0)), "a time is a finite number");
}

/// Takes the first line off the bytes.
std::string_view takeLine(std::string_view& bytes) {
    const std::string_view line = bytes.substr(0, bytes.find('\n'));
    // Takes the line break along with the line, and stops at the end if there is none: "ab\ncd"
    // leaves "cd", and "ab" leaves nothing.
    bytes.remove_prefix(std::min(line.size() + 1, bytes.size()));
    return line;
}

void wav(std::string_view bytes) {
    const BytesAsSource source(bytes);
    const auto info = WAVInfo::parse(source);
    if (!info)
        return;
    // Written as a subtraction because the sum of an offset and a size from a hostile header could
    // overflow.
    expect(info->dataSize >= 0 && info->dataSize <= source.size() - info->dataOffset, "the audio lies in the file");
    expectFinite(info->seconds());
    const std::int64_t silence = WAVInfo::leadingSilenceFrames(source, *info, 1024).value_or(0);
    expect(silence >= 0 && silence * info->blockAlign <= info->dataSize, "the silence lies in the audio");
}

void quickTimeBoxes(std::string_view bytes) {
    const bool empty = MovieFileShape::of(BytesAsSource(bytes)) == MovieFileShape::Shape::empty;
    // Holds both ways: bytes that are there may not be called empty, and no bytes may not be
    // called anything else.
    expect(empty == bytes.empty(), "only an empty file is empty");
}

void protobuf(std::string_view bytes) {
    // Bytes without valid framing are tried as one bare message, so the decoder is reached without
    // the input having to get the frame headers right. The round trip compares two decoded
    // responses, not the bytes, which may be written in more than one way.
    for (const std::string_view message : GRPCFrame::unwrap(bytes).value_or(std::vector{bytes}))
        if (const auto response = PTSLResponse::decode(message))
            expect(PTSLResponse::decode(response->encoded()) == *response, "a response survives a round trip");
}

/// All that the scripting service sends while a send is read.
void http2(std::string_view bytes) {
    static const host::ManualScheduler clock;
    BytesAsPeer network(bytes);
    NativePTSLReader reader(network, clock, {});
    if (const auto send = reader.readSend())
        expectFinite(ProToolsSendRead::startSeconds(send->sessionStart, dropFrameRate));
    // Goes on with whatever bytes the first read left unsent, as both draw on the same peer.
    reader.readSessionPath();
}

// Tries to place tabs of these lengths on the session's clips. A refusal is fine, but a map that
// is given must be complete and consistent.
void mapTabs(const ProToolsSendRead& read, const std::vector<std::int64_t>& lengths, std::int64_t channels) {
    std::map<std::int64_t, TabCapture> tabs;
    for (const std::int64_t frames : lengths)
        tabs.emplace(std::ssize(tabs) + 1, TabCapture{.frames = frames, .channels = channels});
    const TabMapResult map = read.map(tabs, 2, 480);
    if (!map)
        return;
    expect(map->rows.size() == tabs.size() && map->handle >= 0, "a map places every tab");
    for (const TabMapRow& row : map->rows)
        expect(row.tabStart == saturatingSubtract(row.clipStart - row.fadeHead, map->handle),
               "a clip begins a handle and a fade after its tab");
    for (const auto& [tab, region] : map->clipRegions())
        expect(region.start <= region.end, "no region is inverted");
}

/// A line of numbers (the selection's in and out, the tabs' channels, their lengths), then the session's text.
void sessionInfo(std::string_view bytes) {
    const auto numbers =
        mapped(split(takeLine(bytes), " "), [](const std::string& word) { return parseInt(word).value_or(0); });
    // The line "0 48000 2 96000" means a selection from 0 to 48000, two channels and one tab of
    // 96000 frames. Words that aren't numbers count as 0, and with fewer than four there is no
    // length to use.
    if (numbers.size() < 4)
        return;
    // The first line has been taken off by now, so the rest is the session's text.
    const ProToolsSendRead read{.inSample = numbers[0], .outSample = numbers[1], .info = SessionInfoText::parse(bytes)};
    mapTabs(read, {numbers.begin() + 3, numbers.end()}, numbers[2]);

    // Lengths that fit hardly ever come about by chance.
    const PTSelection selection = read.selection();
    const auto withHandles = [&](const ClipParts::Part& part) { return saturatingAdd(part.dur, numbers[3]); };
    // The second try derives the lengths from the selection's own parts, so that the mapping gets
    // past its comparison of lengths. The fourth number is added to each: a part of 1000 with 960
    // makes a tab of 1960.
    mapTabs(read, mapped(ClipParts::of(selection, read.info.fadeAllowance()), withHandles), numbers[2]);
}

void usePlacement(const VideoTrackPlacement& placement) {
    const auto files = MovieFile::fromTrace({}, placement, "/Users/kim", user, MovieChoice::isMovie);
    // No file has a date here, so the choice must cope without one.
    MovieChoice::newest(files, [](const std::string&) { return std::nullopt; });
    const auto narrowed = placement.telling(files, user).at(VideoTrackPlacement::Span{10, 20});
    // Having told which movie it is implies having that movie; a movie without a rule is allowed.
    expect(narrowed.trackMovie || !narrowed.told, "no rule is named without a movie");
    expectFinite(narrowed.originSeconds());
    expect(isValidUtf8(narrowed.factsLine(files, user)), "what goes into the log is text");
}

void proToolsLog(std::string_view bytes) {
    ProToolsTraceReader atOnce;
    atOnce.feed(bytes);
    ProToolsTraceReader inPieces;
    // A log arrives in pieces that end in the middle of lines. 130 bytes are fed as 61, 61 and 8,
    // and the reader must end in the same state as after one piece.
    for (std::size_t start = 0; start < bytes.size(); start += 61)
        inPieces.feed(bytes.substr(start, 61));
    expect(atOnce == inPieces, "it doesn't matter where the log is cut");
    if (atOnce.placement())
        usePlacement(*atOnce.placement());
}

void videoEngineLog(std::string_view bytes) {
    std::string_view written;
    AvidVideoEngineLog log(Path("engine.log"), std::make_unique<BytesAsFile>(written));
    // The file is empty when the log is opened and then grows under it: 101 bytes show as 50 at
    // the first pump and as 101 at the second, so a line may be cut at the half.
    for (const std::size_t size : {bytes.size() / 2, bytes.size()}) {
        written = bytes.substr(0, size);
        log.pump();
    }
    for (const AvidVideoEngineLog::Locate& locate : log.takeLocates())
        expectFinite(locate.started - locate.taken);
}

void spectraLayersLog(std::string_view bytes) {
    const auto lines = SpectraLayersLog::lines(bytes);
    for (const SpectraLayersLog::Line& line : lines)
        expectFinite(line.secondsOfDay);
    SpectraLayersLog::batchLoaded(lines, 60);
    SpectraLayersLog::dataTransfers(lines, 60);
    SpectraLayersLog::pulledByProTools(lines, 60);
    SpectraLayersLog::progress(lines, 60);
}

void rxClock(std::string_view text, std::string_view label) {
    const RXTabTime tab{.sampleRate = 48000, .frames = 480'000, .stamp = 172'800'000};
    // Starts at -1 to try a number below the formats, then counts up from 0 until one isn't known.
    // The second half of the condition is what lets the -1 through.
    for (std::int64_t format = -1; rxTimeFormat(format) || format < 0; ++format) {
        const auto setting = RXTimeSetting::fromPreferences(format, std::string(label));
        // Read once with a known tab of 480'000 / 48000 = 10 seconds and once without any, since a
        // reading may depend on the tab. What can't be read must still have a description.
        for (const auto& known : {std::optional(tab), std::optional<RXTabTime>()})
            if (const auto reading = RXTime::convert(text, setting, label, known))
                expectFinite(reading->seconds);
            else
                RXTime::description(reading.error());
    }
}

void timecode(std::string_view text) {
    for (const FrameRate rate : {FrameRate::fps25, dropFrameRate}) {
        expectFinite(ProToolsVideo::startSeconds(std::string(text), rate));
        const TimecodeMath math(rate, 48000);
        // Text that parses is taken to a sample and back to a label, so extreme timecodes go
        // through the arithmetic in both directions.
        if (const auto parsed = Timecode::parse(text))
            math.labelAtSample(math.sampleAt(*parsed), 2);
    }
}

/// A line with what an editor shows as its clock or a tab's name, then the label that names the unit or rate.
void clockTexts(std::string_view bytes) {
    const std::string_view text = takeLine(bytes);
    // Has to come after takeLine(), which moves the bytes past the first line. The label is all of
    // the rest, further line breaks included.
    const std::string_view label = bytes;
    expectFinite(EditorClock::rx(characters(text)));
    expectFinite(EditorClock::spectraLayers(text));
    expectFinite(EditorClock::acoustica(text));
    expectFinite(toOptional(AcousticaTime::seconds(text, AcousticaTimeFormat::fromTitle(label), 48000)));
    rxClock(text, label);
    timecode(text);
    for (const auto& rate : {FrameRate::fromTrace(label), FrameRate::fromPTSL(label)})
        expect(!rate || (rate->nominal > 0 && rate->frameSeconds() > 0), "a frame takes time");

    const auto file = ConnectFileName::parse(text);
    // A name without a tab number counts as 1 and passes.
    for (const auto& tab : {EditorTabName::rx(text), EditorTabName::spectraLayers(text)})
        expect(tab.value_or(1) >= 1, "tabs count from 1");
    // What is compared is the parsed form: the text may be spelled differently from the name made
    // out of it.
    expect(!file || ConnectFileName::parse(file->fileName()) == file, "a transfer file's name survives a round trip");
}

void storedJson(std::string_view bytes) {
    const AppSettings settings = AppSettings::decode(std::string(bytes));
    // The bytes needn't be valid settings. Whatever decode() makes of them has to come back equal
    // after it was encoded.
    expect(AppSettings::decode(settings.encoded()) == settings, "the settings survive being saved");
    for (const auto& [action, shortcut] : settings.shortcuts) {
        shortcut.display();
        shortcut.menuKey();
    }

    MemoryDefaults defaults;
    // Puts the raw bytes where stored placements would be, loads them, and saves over them. The
    // second load must find as many, or a save would lose some.
    defaults.set(SeenPlacements::key, PropertyData{std::string(bytes)});
    const auto placements = SeenPlacements::load(defaults, std::string(user));
    placements.save(defaults);
    expect(SeenPlacements::load(defaults, std::string(user)).all().size() == placements.all().size(),
           "the placements survive being saved");

    if (const auto note = SwapRestoreNote::decode(bytes))
        expect(SwapRestoreNote::decode(note->encoded()).has_value(), "the note survives being saved");
    if (const auto file = Json::parse(bytes).and_then(TabMapFile::fromJson))
        expect(TabMapFile::fromJson(file->toJson()) == *file, "a tab map survives being saved");
}

void crashReport(std::string_view bytes) {
    LogPrivacy privacy("secret", {.home = Path("/Users/kim")});
    // The report's own content is learned first, so that scrubbing has its names to look for.
    privacy.learn(LogPrivacy::Source::crashReport, "Quillmar_2026-03-14-090412_Kim.ips", bytes);
    const std::string scrubbed = privacy.scrub(LogPrivacy::Source::crashReport, bytes);
    // Asked after the scrub, so plain text goes through it too; the promise about JSON is made
    // just for input that was JSON to begin with.
    if (!CrashReports::isJson(bytes))
        return;
    expect(CrashReports::isJson(scrubbed), "a report in JSON stays JSON");
}

void ffmpegOutput(std::string_view bytes) {
    const std::vector<std::string> lines = nonEmptyLines(bytes);
    for (const std::string& line : lines) {
        expectFinite(FFmpegProgress::outTime(line));
        FFmpegProgress::writeFailureStatus(line);
    }
    // Takes all lines together, whereas the calls above look at one at a time.
    FFmpegProgress::complaint(lines, 3, 100);
    if (const auto info = FFmpegDescription::movieInfo(bytes))
        expectFinite(info->seconds);
}

void updateFeed(std::string_view bytes) {
    // A feed that can't be read and one without a release are treated alike.
    const auto release = host::UpdateFeed::newest(bytes).value_or(std::nullopt);
    if (!release)
        return;
    expect(release->length > 0 && release->length <= host::Release::greatestLength, "an archive fits in memory");
    // Rules out both an empty version and one that would break a menu or log line in two.
    expect(nonEmptyLines(release->item.displayVersion).size() == 1, "a version is one line");
}

void peerProtocol(std::string_view bytes) {
    const host::AXElement asked = host::AXElement::application(1, 1);
    // Bytes that aren't JSON become an empty value, so the decoder is tried with a missing answer
    // as well.
    const Json answer = Json::parse(bytes).value_or(Json());
    if (const auto value = host::PeerProtocol::decoded(answer["value"], asked)) {
        // Goes through dumped text rather than the Json object, so that escaping and number
        // formatting are part of the round trip. Both decodings use the same element as the one
        // asked.
        const auto sent = Json::parse(host::PeerProtocol::encoded(*value).dump());
        expect(sent && host::PeerProtocol::decoded(*sent, asked) == value, "a value survives a round trip");
    }
}

} // namespace

std::span<const FuzzTarget> fuzzTargets() {
    // Static, because the returned span points into this array after the function has ended. A new
    // target needs its function above and an entry here.
    static constexpr std::array targets{
        FuzzTarget{"clock-texts", clockTexts},          FuzzTarget{"crash-report", crashReport},
        FuzzTarget{"ffmpeg-output", ffmpegOutput},      FuzzTarget{"http2", http2},
        FuzzTarget{"peer-protocol", peerProtocol},      FuzzTarget{"protobuf", protobuf},
        FuzzTarget{"protools-log", proToolsLog},        FuzzTarget{"quicktime-boxes", quickTimeBoxes},
        FuzzTarget{"session-info", sessionInfo},        FuzzTarget{"spectralayers-log", spectraLayersLog},
        FuzzTarget{"stored-json", storedJson},          FuzzTarget{"update-feed", updateFeed},
        FuzzTarget{"video-engine-log", videoEngineLog}, FuzzTarget{"wav", wav},
    };
    return targets;
}

} // namespace qm::testing
