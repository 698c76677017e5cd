/*
 * Checks how the editor's tabs are matched to the clips of a selection. Each tab is known by its
 * length and channel count, and a mapping is accepted when the lengths fit one common handle on
 * both sides, with fades shared out between neighbours. Besides clip by clip, the tests cover one
 * tab per channel, one continuous file per track and one tab for several tracks, as well as the
 * words for a failure. The last test covers the file that carries a map to the editor as JSON.
 */
#include "QMCore/session/ProToolsSendRead.h"
#include "QMCore/session/TabMapFile.h"
#include "QMCore/session/TabMapper.h"
#include "QMCore/support/Collections.h"

#include <gmock/gmock.h>

#include <limits>

namespace qm {
namespace {

using ::testing::ElementsAre;
using Lengths = std::vector<std::int64_t>;
using Tabs = TabMapper::Tabs;

constexpr std::int64_t second = 48000;
// The extra audio on each side of a clip, two seconds here, which the mapper has to find from the
// tab lengths.
constexpr std::int64_t handle = 2 * second;
constexpr std::int64_t fade = 4800;

/// Tabs numbered from 1, each with this much audio between its two handles.
Tabs tabsOf(const Lengths& lengths, std::int64_t channels = 1) {
    Tabs tabs;
    for (const std::int64_t length : lengths)
        tabs.emplace(std::ssize(tabs) + 1, TabCapture{.frames = length + 2 * handle, .channels = channels});
    return tabs;
}

PTClip clip(std::string name, std::int64_t fromSecond, std::int64_t toSecond) {
    return {std::move(name), fromSecond * second, toSecond * second};
}

/// The selection runs from 10 s to 100 s.
ProToolsSendRead sendOf(SessionInfoText info) {
    return {.inSample = 10 * second, .outSample = 100 * second, .info = std::move(info)};
}

/// Where each tab's audio begins after its handle.
Lengths audioStarts(const TabMap& map) {
    return mapped(map.rows, [&](const TabMapRow& row) { return row.tabStart + map.handle; });
}

/// A fade in, A, a crossfade, B, a crossfade, C.
SessionInfoText crossfadedTrack() {
    // Clip positions leave the fades out: A ends at 30 s, the crossfade lasts 4800 samples, and B
    // begins after it. The fades are listed separately, per track.
    return {
        .tracks =
            {{"Dia",
              {clip("A", 20, 30), {"B", 30 * second + fade, 42 * second}, {"C", 42 * second + fade, 50 * second}}}},
        .fades = {
            {{20 * second - fade, 20 * second}, {30 * second, 30 * second + fade}, {42 * second, 42 * second + fade}}}};
}
const Lengths crossfadedClips = {10 * second, 12 * second - fade, 8 * second - fade};

// Adds to each clip the fade audio its tab holds beyond the clip itself, given in clip order.
Tabs crossfadedTabs(const Lengths& fadeAudio) {
    Lengths lengths = crossfadedClips;
    std::ranges::transform(lengths, fadeAudio, lengths.begin(), std::plus());
    return tabsOf(lengths);
}

TEST(ClipByClip, PlacesEachTabOneHandleBeforeItsPartOfTheClip) {
    // "Out" ends exactly where the selection begins, so it gets no tab. "Cut" begins before it, so
    // 8 s remain, counted from 10 s.
    const auto send = sendOf({.tracks = {{"Dia", {clip("Out", 0, 10), clip("Cut", 5, 18), clip("Whole", 30, 40)}}}});
    // Numbers may have gaps; the order counts. Tab 1 holds 8 s of clip and two handles of 2 s, and
    // its stamp is the start of the selection.
    const Tabs tabs = {{1, {12 * second, 10 * second}}, {3, {14 * second}}};

    const TabMap map = send.map(tabs, 0).value();

    EXPECT_EQ(map, (TabMap{.handle = handle,
                           .rows = {{1, "Dia", "Cut", 10 * second, 8 * second, 8 * second, true},
                                    {3, "Dia", "Whole", 30 * second, 28 * second, 10 * second, false}},
                           .stampIsSelectionIn = true,
                           .stamps = {10 * second}}));
    // Regions are positions within the tab: the audio begins after the handle, at 2 s, and lasts
    // 10 s.
    EXPECT_EQ(map.clipRegions().at(3), (SampleRange{2 * second, 12 * second}));
    EXPECT_EQ(map.layoutWords(), "clip by clip");
}

TEST(ClipByClip, PairsInTimeOrderOnlyWhenTrackOrderDoesNotFit) {
    const auto send = sendOf({.tracks = {{"Dia", {clip("Late", 40, 48)}}, {"Fx", {clip("Early", 20, 30)}}}});

    // Track order gives 8 s then 10 s, time order 10 s then 8 s, so each pair of tabs fits one
    // order alone.
    const TabMap byTrack = send.map(tabsOf({8 * second, 10 * second}), 0).value();
    const TabMap byTime = send.map(tabsOf({10 * second, 8 * second}), 0).value();

    EXPECT_EQ(byTrack.order, TabOrder::trackThenTime);
    EXPECT_THAT(audioStarts(byTrack), ElementsAre(40 * second, 20 * second));
    EXPECT_EQ(byTime.order, TabOrder::timeThenTrack);
    EXPECT_THAT(audioStarts(byTime), ElementsAre(20 * second, 40 * second));
}

TEST(ClipByClip, PutsWhatTheToleranceAllowsAfterTheClipFirst) {
    const PTSelection selection = sendOf({.tracks = {{"Dia", {clip("A", 20, 28), clip("B", 30, 40)}}}}).selection();
    // The second tab is one sample too long, which no single handle can explain without a
    // tolerance.
    const Tabs tabs = tabsOf({8 * second, 10 * second + 1});

    EXPECT_EQ(TabMapper{}.map(selection, tabs).error().why,
              "2 tabs vs 2 clips in the selection, or the lengths don't pair with one handle");
    const TabMapRow row = TabMapper{.tolerance = 1}.map(selection, tabs).value().row(2).value();
    // The spare sample lengthens the audio to 10 s + 1 at its end. Putting it before the clip
    // would move the tab's start away from 28 s.
    EXPECT_EQ(row, (TabMapRow{2, "Dia", "B", 30 * second, 28 * second, 10 * second + 1, false, 1, 1, 0}));
}

TEST(ClipByClip, SharesOutCrossfadesHoweverProToolsCutThem) {
    // The two tabs beside a crossfade hold twice its length between them, unless it was cut in the
    // middle, where each holds half. Off centre: tab 1 has the fade in and fade + 2000 after the
    // clip, so tab 2 gets fade − 2000 in front. Its total of 2 × fade − 3000 leaves fade − 1000
    // behind, and tab 3 gets fade + 1000.
    const struct {
        const char* name;
        Lengths fadeAudio;
        Lengths heads;
    } cases[] = {
        {"each tab holds its fades whole", {2 * fade, 2 * fade, fade}, {fade, fade, fade}},
        {"cut off centre", {2 * fade + 2000, 2 * fade - 3000, fade + 1000}, {fade, fade - 2000, fade + 1000}},
        {"cut in the middle", {fade + fade / 2, fade, fade / 2}, {fade, fade / 2, fade / 2}},
    };
    for (const auto& [name, fadeAudio, heads] : cases) {
        const auto send = sendOf(crossfadedTrack());
        const TabMapper mapper{.fades = send.info.fadeAllowance(), .preferredHandle = handle};

        const TabMap map = mapper.map(send.selection(), crossfadedTabs(fadeAudio)).value();

        EXPECT_EQ(map.handle, handle) << name;
        EXPECT_EQ(mapped(map.rows, [](const TabMapRow& row) { return row.fadeHead; }), heads) << name;
        EXPECT_EQ(mapped(map.rows, [](const TabMapRow& row) { return row.fadeExtra; }), fadeAudio) << name;
        // The rule that ties the fields together: from the tab's start, the handle and the fade in
        // front lead to the clip's start.
        for (const TabMapRow& row : map.rows)
            EXPECT_EQ(row.tabStart + handle + row.fadeHead, row.clipStart) << name;
    }
}

TEST(ClipByClip, LeavesTheShareOpenWhereTheOtherSideOfACrossfadeWasNotSent) {
    auto send = sendOf(crossfadedTrack());
    // Now the selection begins where A ends, so A has no tab and nothing fixes B's share of the
    // first crossfade from the other side.
    send.inSample = 30 * second;
    const Tabs tabs = tabsOf({crossfadedClips[1] + 2 * fade - 2000, crossfadedClips[2] + fade});

    const TabMapper mapper{.fades = send.info.fadeAllowance(), .preferredHandle = handle};
    const TabMap map = mapper.map(send.selection(), tabs).value();

    // C holds one whole fade, which leaves B one whole fade at its end. B's remaining fade − 2000
    // lies in front, so its audio begins 2000 samples into the crossfade.
    EXPECT_THAT(audioStarts(map), ElementsAre(30 * second + 2000, 42 * second));
}

TEST(ClipByClip, TrustsALoneClipsHandleBeforeThePreferredOne) {
    const PTSelection selection = sendOf({.tracks = {{"Dia", {clip("A", 20, 28)}}}}).selection();

    // The preferred handle is 10 samples off and would pass with the tolerance of 100. The tab's
    // own length gives exactly 2 s, and that wins.
    const auto map = TabMapper{.tolerance = 100, .preferredHandle = handle - 10}.map(selection, tabsOf({8 * second}));

    EXPECT_EQ(map.value().handle, handle);
    EXPECT_EQ(map->layoutWords(), "one clip");
}

TEST(ClipByClip, GivesAClipShorterThanTheToleranceAnEmptyRegion) {
    // Click is 10 samples long and its tab is 200 samples shorter than two handles. The difference
    // of 210 is within the tolerance of 240.
    const auto send = sendOf({.tracks = {{"Dia", {clip("A", 20, 28), {"Click", 30 * second, 30 * second + 10}}}}});

    const TabMap map = send.map(tabsOf({8 * second, -200}), 240).value();

    EXPECT_EQ(map.rows[1].duration, -200);
    // The row keeps the negative length, but the region is cut to an empty one at the handle, so
    // its end can't come before its start.
    EXPECT_EQ(map.clipRegions().at(2), (SampleRange{handle, handle}));
}

TEST(Mapping, FindsTheHandleOfACrossfadedSendByItself) {
    auto send = sendOf(crossfadedTrack());
    send.tcRate = "STCR_Fps2997";

    const TabMap map = send.map(crossfadedTabs({2 * fade, 2 * fade, fade}), 240).value();

    // The tolerance passed in was 240, yet half a frame applies: 48000 / 29.97 is 1601.6 samples,
    // and half of that rounds to 801.
    EXPECT_EQ(map.tolerance, 801) << "half a frame";
    EXPECT_THAT(audioStarts(map), ElementsAre(20 * second - fade, 30 * second, 42 * second));
}

TEST(Mapping, ChoosesThePreferredHandleThenARoundOneThenTheFirst) {
    // Both with and without the fade the one tab fits, at handles that differ by half of it.
    const auto handleFor = [](std::int64_t fadeIn, std::int64_t audio, std::optional<std::int64_t> preferred) {
        const auto send =
            sendOf({.tracks = {{"Dia", {clip("A", 20, 30)}}}, .fades = {{{20 * second - fadeIn, 20 * second}}}});
        return send.map(tabsOf({10 * second + audio}), 0, preferred).value().handle;
    };

    // A fade of 20 and 20 extra samples fit with a handle of 2 s when the fade is in the tab, and
    // of 2 s + 10 when it isn't. The first is the round one; the next call prefers the second and
    // gets it. With no extra audio it is the reading without the fade that gives 2 s.
    EXPECT_EQ(handleFor(20, 20, std::nullopt), handle);
    EXPECT_EQ(handleFor(20, 20, handle + 10), handle + 10);
    EXPECT_EQ(handleFor(20, 0, std::nullopt), handle);
    // Neither handle is round here: 2 s − 10 with the fade, 2 s − 5 without. The reading with the
    // fade comes first and is kept.
    EXPECT_EQ(handleFor(10, -10, std::nullopt), handle - 10);
}

TEST(Mapping, SplitsTracksIntoChannelsOnlyForMonoTabs) {
    // The two-channel track needs two tabs and the mono one a single tab, so two clips make three
    // tabs, in track order.
    const auto send = sendOf({.tracks = {{"Mx", {clip("Cue", 20, 30)}}, {"Dia", {clip("Line", 40, 45)}}},
                              .fades = {{{20 * second - fade, 20 * second}}, {}},
                              .channelCounts = {2, 1}});
    const Lengths lengths = {10 * second + fade, 10 * second + fade, 5 * second};

    // A channel count of 0 means that it wasn't read, which doesn't rule out mono tabs.
    const TabMap map = send.map(tabsOf(lengths, 0), 0).value();

    EXPECT_EQ(map.layout, TabLayout::perChannel);
    EXPECT_THAT(mapped(map.rows, [](const TabMapRow& row) { return row.track; }),
                ElementsAre("Mx · ch 1", "Mx · ch 2", "Dia"));
    EXPECT_THAT(audioStarts(map), ElementsAre(20 * second - fade, 20 * second - fade, 40 * second));
    // The same lengths in stereo tabs are refused, since a tab per channel can't have two.
    EXPECT_FALSE(send.map(tabsOf(lengths, 2), 0));
}

TEST(Mapping, RecognisesOneContinuousFilePerTrack) {
    SessionInfoText info = crossfadedTrack();
    // Lies outside the selection, so no tab is expected for it.
    info.tracks.push_back({"Unused", {clip("Out", 0, 5)}});
    info.tracks.push_back({"Fx", {clip("Wind", 80, 120)}});
    const auto send = sendOf(info);

    // The files span the whole selection of 90 s, from 10 s to 100 s.
    const TabMap whole = send.map(tabsOf({90 * second, 90 * second}), 0).value();
    // The files span just the audio: Dia from its fade in to the end of C, and Fx the 20 s of Wind
    // before the selection ends.
    const TabMap toClips = send.map(tabsOf({30 * second + fade, 20 * second - 1001}), 0).value();

    EXPECT_EQ(whole.layoutWords(), "continuous file per track");
    EXPECT_THAT(audioStarts(whole), ElementsAre(10 * second, 10 * second));
    EXPECT_THAT(
        toClips.rows,
        ElementsAre(TabMapRow{1, "Dia", "A … C (3 clips)", 20 * second - fade, 18 * second - fade, 30 * second + fade},
                    TabMapRow{2, "Fx", "Wind", 80 * second, 78 * second, 20 * second, false, -1001}));
    // Such a file may fall 1001 samples short even with a tolerance of 0, but not 1002, and the
    // shortfall is noted in its row.
    EXPECT_FALSE(send.map(tabsOf({30 * second + fade, 20 * second - 1002}), 0));
}

TEST(Mapping, RecognisesOneMultiInputTabForSeveralTracks) {
    auto send =
        sendOf({.tracks = {{"D", {clip("Dia", 20, 30)}}, {"F", {clip("Fx", 40, 45)}}}, .channelCounts = {2, 2}});

    // Two stereo tracks in one tab need 4 channels and the full length of the selection.
    const TabMap map = send.map(tabsOf({90 * second}, 4), 0).value();
    EXPECT_EQ(map.layout, TabLayout::multiInput);
    EXPECT_THAT(map.rows, ElementsAre(TabMapRow{1, "D + F", "Dia + Fx", 10 * second, 8 * second, 90 * second}));

    send.info.tracks[1].clips.push_back(clip("More", 50, 55));
    // With more clips than can be named, the row gives their number.
    EXPECT_EQ(send.map(tabsOf({90 * second}, 4), 0).value().rows[0].clip, "3 clips on 2 tracks");

    // Calls this layout directly, with two channels per track, because the general mapping reports
    // the failures of all layouts in one sentence.
    const auto whyNot = [&](const Tabs& tabs) {
        return TabMapper{}.mapMultiInput(send.selection(), tabs, [](std::size_t) { return 2; }).error().why;
    };
    EXPECT_EQ(whyNot(tabsOf({1, 1})), "Multi-Input: 2 tabs for 2 tracks (one tab for two or more tracks)");
    EXPECT_EQ(whyNot(tabsOf({90 * second}, 0)),
              "Multi-Input: the tab has an unread number of channels, the 2 tracks 4");
    EXPECT_EQ(whyNot(tabsOf({80 * second}, 4)), "Multi-Input: the tab is shorter than the selection");
}

TEST(Mapping, SaysWhyNothingFits) {
    // The error also carries the tab lengths with their handles and the clip lengths without, so
    // both sides can be compared.
    EXPECT_EQ(sendOf(crossfadedTrack()).map(tabsOf({0, 1}), 0).error(),
              (TabMapMismatch{"2 tabs vs 3 clips on 1 track in the selection; the lengths don't pair with one handle "
                              "(clip by clip, or one continuous file per track)",
                              {2 * handle, 2 * handle + 1},
                              crossfadedClips}));

    const auto stereo =
        sendOf({.tracks = {{"D", {clip("A", 20, 30)}}, {"F", {clip("B", 40, 45)}}}, .channelCounts = {2, 2}});
    // The sentence names just the layouts that were possible: with stereo tracks that includes one
    // tab per channel, and with a single tab Multi-Input.
    EXPECT_EQ(stereo.map(tabsOf({90 * second}, 0), 0).error().why,
              "1 tab vs 2 clips on 2 tracks in the selection; the lengths don't pair with one handle (clip by clip, "
              "one tab per channel, or one continuous file per track); Multi-Input needs one tab of 4 channels, this "
              "one has an unread number");
    EXPECT_FALSE(sendOf({}).map({}, 0));
}

TEST(Mapping, RefusesNumbersThatNoSessionHolds) {
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    // The length of this selection alone exceeds 64 bits. Signed overflow is undefined in C++, so
    // sums and differences have to be checked before use, and the mapping has to fail instead.
    const ProToolsSendRead send{
        .inSample = least,
        .outSample = most,
        .info = {.tracks = {{"A", {{"A", least, 0}}}, {"B", {{"B", 0, most}}}}, .fades = {{{0, most}}, {{least, 0}}}}};

    EXPECT_FALSE(send.map({{1, {most}}, {2, {least}}}, most, most));
    EXPECT_FALSE(send.map({{1, {.frames = least, .channels = 2}}}, 0));
}

TEST(TabMapFile, SurvivesJsonAndReadsTabNumbersFromTheEditorsNames) {
    TabMapFile file = TabMapFile::of({.handle = 5, .rows = {{3, "Dia", "A", 20, 15}}}, "25", 48000);
    // A tolerance that isn't set is left out of the JSON; the field is filled in below to cover it
    // in the round trip.
    EXPECT_EQ(
        file.toJson().dump(),
        R"({"rate":"25","sr":48000,"handle":5,"tabs":{"Pro Tools 3":{"tab_start":15,"clip":"A","clip_start":20}}})");

    file.approx_samples = 240;
    // Stars and blanks around a name are ignored, so the first one is tab 4. The others have no
    // positive number after "Pro Tools", and they stay in the file but get no start.
    for (const char* name : {"*Pro Tools 4 *", "Pro Tools 0", "Pro Tools x", "Other 5", "**"})
        file.tabs[name].tab_start = 7;
    EXPECT_EQ(TabMapFile::fromJson(file.toJson()).value(), file);
    EXPECT_EQ(file.tabStarts(), (std::map<std::int64_t, std::int64_t>{{3, 15}, {4, 7}}));
    // A tab without its fields makes the whole file unreadable.
    EXPECT_FALSE(TabMapFile::fromJson(file.toJson().set("tabs", Json::object({{"Pro Tools 1", Json::object()}}))));
}

} // namespace
} // namespace qm
