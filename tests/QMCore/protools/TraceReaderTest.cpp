/*
 * Feeds made-up log text to the trace reader and checks what it works out about the session, the
 * video track and transfers. Helpers write the log lines for an opened session, a linked movie, a
 * clip and a playlist, and tests join them in the order a log would have them. That order matters,
 * since the reader keeps state from line to line: facts belong to the movie linked just before,
 * and a playlist is judged against the movies known by then. Times matter for loop playback and
 * track deletions, which affect just what follows shortly after.
 */
#include "QMCore/protools/ProToolsTraceReader.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using Told = VideoTrackPlacement::Told;
using Texts = std::vector<std::string>;

// The time is in seconds and starts the line. Most tests leave it at 1, because their result
// doesn't depend on it.
std::string line(std::string_view text, double time = 1) {
    return fmt::format("{},00103,0033: {}\n", time, text);
}

std::string opened(std::string_view name) {
    return line(fmt::format("Performing TCommand: TODocCommand - \"{}\"", name));
}

// The path line ends in a blank and a carriage return, neither of which may become part of the
// path. The facts line names no path, so the two lines must stay together and in this order.
std::string linked(std::string_view path, std::string_view facts) {
    return line(fmt::format("UME_RequestLinkFileSource path: {} \r", path)) +
           line(fmt::format("SendInfoForMob: editRate:23.976 {}", facts));
}

// Start minus offset is where the movie itself would begin on the timeline. The timecode cases
// compare that origin with a movie's tcStart.
std::string clip(std::string_view mob, std::int64_t start, std::int64_t duration, std::int64_t offset = 0) {
    return line(fmt::format("Playlist Segment: MobID: {}", mob)) +
           line(fmt::format("Playlist Segment: tcStart: {} duration: {}", start, duration)) +
           line(fmt::format("Playlist Segment: fileOffset: {}", offset)) +
           line(fmt::format("UpdateVideoPlayList Sending entire region regionStart={} duration={} startframe={}", start,
                            duration, offset));
}

// The time goes on the two border lines, while the clip lines keep the time they were made with.
std::string playlist(const std::string& clips, double time = 1) {
    return line("ClientQ::Give: UME_StartOfPlaylist", time) + clips + line("Sending: UME_EndOfPlaylist", time);
}

ProToolsTraceReader fed(std::string_view log) {
    ProToolsTraceReader reader;
    reader.feed(log);
    return reader;
}

// Both movies are 500 long, so length alone can't tell them apart; their start timecodes can.
const std::string movieA = linked("/A", "tcStart:1000 len:500");
const std::string movieB = linked("/B", "tcStart:4000 len:500");

TEST(MarkerSearch, FindsEveryMarkerWhereverItStands) {
    // Stops the test when a marker is added or removed, as the loops below would silently cover a
    // different set.
    ASSERT_EQ(ProToolsTraceReader::markers().size(), 18U);
    for (const std::string& marker : ProToolsTraceReader::markers())
        for (std::size_t shift = 0; shift < 26; ++shift) {
            // Moves the marker through 26 columns, so that finding it can't depend on where in the
            // line it starts.
            const std::string first = std::string(shift, '.') + marker;
            const std::string twice = marker + marker;
            // A line with the marker twice is returned once. The marker without its first letter,
            // its first 14 letters and an empty line are not returned. The last line has no line
            // break and still counts.
            const std::string text = join({first, twice, marker.substr(1), marker.substr(0, 14), "", marker}, "\n");
            EXPECT_EQ(ProToolsTraceReader::wanted().lines(text), (std::vector<std::string_view>{first, twice, marker}));
        }
}

TEST(ProToolsTraceReader, LearnsTheVideoTrackHoweverTheLogIsCut) {
    // The session name holds a byte that isn't valid UTF-8, which comes back as U+FFFD. The filler
    // segment must add neither a region nor a mob.
    const std::string log = line("Timecode Rate: 29.97 Drop Frame") + opened("Réel \xFF") + "noise\n" + movieA +
                            movieB + playlist(line("Playlist Segment: MobID: FILLER") + clip("M", 4100, 300, 100));
    const ProToolsTraceReader whole = fed(log);
    constexpr FrameRate rate = FrameRate::fps23976;
    EXPECT_EQ(whole.session(), "Réel \uFFFD");
    EXPECT_EQ(whole.timecodeRate(), (FrameRate{30, true, true}));
    // Lines without a marker count too: three single lines, two for each movie and seven for the
    // playlist.
    EXPECT_EQ(whole.lines(), 14);
    // The clip's origin is 4100 - 100 = 4000, the start timecode of /B, so timecode decides.
    EXPECT_EQ(whole.placement(), (VideoTrackPlacement{.regions = {{4100, 300, 100}},
                                                      .movies = {"/A", "/B"},
                                                      .movieRate = rate,
                                                      .mobs = {"M"},
                                                      .trackMovie = "/B",
                                                      .facts = {{"/A", {rate, 1000, 500}}, {"/B", {rate, 4000, 500}}},
                                                      .told = Told::timecode,
                                                      .paths = {{"M", "/B"}}}));
    // Pieces of one byte cut through lines and through the two bytes of "é". The whole reader is
    // compared, not just the placement.
    for (const std::size_t size : {1, 7, 100}) {
        ProToolsTraceReader pieced;
        for (std::size_t at = 0; at < log.size(); at += size)
            pieced.feed(std::string_view(log).substr(at, size));
        EXPECT_TRUE(pieced == whole) << size;
    }
}

TEST(ProToolsTraceReader, TellsWhichMovieIsOnTheTrack) {
    const std::string shortB = linked("/B", "tcStart:4000 len:300");
    const std::string atZero = linked("/B", "tcStart:0 len:500");
    // A movie must reach the clip's end: 501 is too long for /A, and 400 from offset 1 needs 401,
    // which rules out a /B of 300. A length equal to the clip's outweighs a matching timecode.
    // Origin 0 is no evidence, even for a movie that starts at 0. INT64_MAX minus -1 would wrap
    // round to the start of /B, and that must not count as a match. Clips with different origins,
    // or two mobs, leave the track undecided.
    const struct {
        const char* why;
        std::string log;
        // Rows that leave these two out expect the reader to name no movie and no reason.
        std::optional<std::string> movie = std::nullopt;
        std::optional<Told> told = std::nullopt;
    } cases[] = {
        {"one free movie", movieA + playlist(clip("M", 0, 300)), "/A", Told::order},
        {"too short for its clip", movieA + playlist(clip("M", 0, 501))},
        {"linked since", movieA + playlist(clip("M", 0, 9)) + movieB + playlist(clip("N", 0, 9)), "/B", Told::order},
        {"a second mob of the only movie", movieA + playlist(clip("M", 0, 9)) + playlist(clip("N", 0, 9)), "/A",
         Told::onlyLinked},
        {"as long as the clip", movieA + shortB + playlist(clip("M", 7, 300)), "/B", Told::length},
        {"alone long enough", movieA + shortB + playlist(clip("M", 7, 400, 1)), "/A", Told::length},
        {"length against timecode", movieA + shortB + playlist(clip("M", 1000, 300)), "/B", Told::length},
        {"length with timecode", movieA + shortB + playlist(clip("M", 4000, 300)), "/B", Told::timecode},
        {"a length unknown", linked("/A", "tcStart:1") + shortB + playlist(clip("M", 7, 300))},
        {"origin 0", movieA + atZero + playlist(clip("M", 100, 300, 100))},
        {"origins differ", movieA + movieB + playlist(clip("M", 4000, 10) + clip("M", 4020, 10))},
        {"origin overflows",
         movieA + linked("/B", "tcStart:-9223372036854775808 len:500") + playlist(clip("M", INT64_MAX, 10, -1))},
        {"two mobs", movieA + movieB + playlist(clip("M", 1000, 10) + clip("N", 4000, 10))},
        {"linked again", movieA + movieB + movieA + playlist(clip("M", 4000, 10)), "/B", Told::timecode},
    };
    for (const auto& [why, log, movie, told] : cases) {
        const VideoTrackPlacement placement = fed(log).placement().value();
        EXPECT_EQ(placement.trackMovie, movie) << why;
        EXPECT_EQ(placement.told, told) << why;
    }
}

TEST(ProToolsTraceReader, NamesCopiesOnlyWhenAllFactsAgree) {
    // Start and length must both be known and equal. "1-2" isn't read as a length, and two missing
    // lengths don't count as equal.
    const auto copies = [](std::string_view first, std::string_view second) {
        return fed(linked("/A", first) + linked("/B", second) + playlist(clip("M", 0, 10))).placement().value().copies;
    };
    EXPECT_EQ(copies("tcStart:5 len:50", "tcStart:5 len:50"), (Texts{"/A", "/B"}));
    EXPECT_EQ(copies("tcStart:5 len:50", "tcStart:5 len:1-2"), Texts{});
    EXPECT_EQ(copies("tcStart:5", "tcStart:5"), Texts{});
}

TEST(ProToolsTraceReader, KeepsLoopPlaylistsOffTheTrack) {
    const std::string loop = line("ClientQ::Give: SetLoopPlay", 100);
    const std::string other = clip("M", 5, 5);
    // A playlist less than a second after the loop line is the loop's own and leaves the track's
    // clip at 0. One that comes a full second later, or carries an earlier time, replaces it with
    // the clip at 5. A playlist that names a mob but gives no clip is counted as a loop list too.
    const std::pair<std::string, std::int64_t> starts[] = {
        {loop + playlist(other, 100.5), 0},
        {loop + playlist(other, 101), 5},
        {loop + playlist(other, 99), 5},
        {playlist(line("Playlist Segment: MobID: M")), 0},
    };
    for (const auto& [log, start] : starts) {
        const ProToolsTraceReader reader = fed(movieA + playlist(clip("M", 0, 300)) + log);
        EXPECT_EQ(reader.placement().value().regions.at(0).start, start) << log;
        EXPECT_EQ(reader.loopLists(), start == 0 ? 1 : 0) << log;
    }
    // A loop line accounts for a single playlist, so the second one, though just as close, isn't
    // counted.
    EXPECT_EQ(fed(loop + playlist(other, 100.1) + playlist(other, 100.2)).loopLists(), 1);
    // Clips without a start line are no playlist, even when an end line follows.
    EXPECT_EQ(fed(other + line("Sending: UME_EndOfPlaylist")).placement(), std::nullopt);
}

TEST(ProToolsTraceReader, SeesTheTrackDeletedOnlyRightAfterADeletion) {
    // The deletion is logged at 50. An empty playlist load at 52.9 confirms it; one at 53 is too
    // late.
    const std::string before = movieA + movieB + playlist(clip("M", 4000, 9)) + line("Progress: Deleting Tracks", 50);
    const auto load = [](double time) { return line("SLnk_Messenger::UME_LoadPlaylist mobID: 0", time); };
    const ProToolsTraceReader deleted = fed(before + load(52.9));
    EXPECT_EQ(deleted.trackDeletions(), 1);
    // What was on the track is cleared, but the linked movies and their facts stay for the next
    // playlist.
    EXPECT_EQ(deleted.placement(),
              (VideoTrackPlacement{.movies = {"/A", "/B"}, .facts = fed(before).placement().value().facts}));
    // The late load also uses up the pending deletion, so the load at 51 after it has no effect.
    EXPECT_EQ(fed(before + load(53) + load(51)).placement(), fed(before).placement());

    // With one movie linked, the reader could fall back on it as the only candidate, which would
    // be wrong once its track is gone.
    const std::string alone = movieA + playlist(clip("M", 1000, 9)) + line("Progress: Deleting Tracks", 50);
    EXPECT_EQ(fed(alone + load(51)).placement(),
              (VideoTrackPlacement{.movies = {"/A"}, .facts = fed(alone).placement().value().facts}))
        << "the one movie linked is on no track";
}

TEST(ProToolsTraceReader, FollowsSessionsAndTheirRates) {
    const std::string unnamed = line("MakeProToolsDocForOpen command");
    const std::string track = playlist(clip("M", 0, 300));
    // The rate stands before the open line and still belongs to that session. The open without a
    // name is counted but leaves the placement as it is.
    ProToolsTraceReader reader = fed(line("Timecode Rate: 25 Frame") + opened("One") + movieA + track + unnamed);
    EXPECT_EQ(reader.opens(), 2);
    EXPECT_TRUE(reader.placement());

    reader.feed(line("Closing session: One"));
    EXPECT_EQ(reader.session(), std::nullopt);
    EXPECT_EQ(reader.placement(), std::nullopt);
    // Closing clears the name and the placement but keeps the rate, which is gone once "Two" has
    // opened.
    EXPECT_EQ(reader.timecodeRate(), FrameRate::fps25);

    // These facts follow no path line since the close, so no movie is listed for them, although
    // the clip still makes a placement.
    reader.feed(line("SendInfoForMob: editRate:25 len:1") + track);
    EXPECT_EQ(reader.placement().value().movies, Texts{});
    reader.feed(unnamed);
    EXPECT_EQ(reader.placement(), std::nullopt);

    // A name without its closing quote runs to the end of the line.
    reader.feed(line("Performing TCommand: TODocCommand - \"Two, unclosed"));
    EXPECT_EQ(reader.session(), "Two, unclosed");
    EXPECT_EQ(reader.timecodeRate(), std::nullopt);
}

TEST(ProToolsTraceReader, CountsTransfersAndListsPlugIns) {
    std::string log;
    // The trailing blank is ignored, so the first two count as one command used twice. The
    // monitor, "ARA" and "Linked" entries are no transfers.
    for (const char* command : {"RX 11 Connect ", "RX 11 Connect", "RX 11 Monitor", "SpectraLayers Bridge: Edit",
                                "SpectraLayers ARA", "Acoustica 8 Link", "Acoustica Linked"})
        log += line(fmt::format("Performing TCommand: {}", command));
    // The version is read with or without a blank before the bracket, and the two equal results
    // are listed once. A line without a version adds nothing.
    for (const char* rest : {"11.2 (arm)", "11.2(arm)", "(arm)"})
        log += line(fmt::format("Plug-In: RXConnectAAXHook.aaxplugin, {}", rest));
    // The menu line contains the text of an open command, but not where a command stands, so it
    // must not count as an open.
    const ProToolsTraceReader reader = fed(log + line("Invoking menu item RX 11 MakeProToolsDocForOpen command"));
    EXPECT_EQ(reader.transfers(),
              (std::map<std::string, std::int64_t>{
                  {"RX 11 Connect", 2}, {"SpectraLayers Bridge: Edit", 1}, {"Acoustica 8 Link", 1}}));
    EXPECT_EQ(reader.transferCount(), 4);
    EXPECT_EQ(reader.connectPlugIns(), Texts{"RXConnectAAXHook 11.2"});
    EXPECT_EQ(reader.opens(), 0);
}

} // namespace
} // namespace qm::testing
