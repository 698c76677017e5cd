/*
 * Follows a send to Acoustica and its return by the temporary files that appear, change and
 * vanish, together with a count of bytes on the link. The fixture keeps a map of file sizes and
 * the byte count, and each call of at() hands both to the tracker with a time, so a test edits the
 * map first and then looks at the events. Separate tests cover file names and the ways of reading
 * a set of files as mono or stereo tabs.
 */
#include "QMCore/editors/AcousticaCaptures.h"
#include "QMCore/editors/AcousticaTrailTracker.h"
#include "QMCore/support/Collections.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

using Events = std::vector<ConnectEvent>;

// Holds the simulated folder and link. Changes to sizes and linkBytes reach the tracker only at
// the next call of at().
class AcousticaTrail : public ::testing::Test {
protected:
    Events at(double now) {
        return tracker.update(mapped(sizes,
                                     [](const auto& file) {
                                         return AcousticaFile{file.first, file.second};
                                     }),
                              linkBytes, now);
    }
    // Files and link bytes present here form the tracker's starting point, so audio1 and render1
    // do not count as new. It must run before each independent case of a loop, or files left by
    // the last case would leak into the next.
    void restart() {
        sizes = {{"audio1.tmp", 4}, {"render1.tmp", 4}};
        linkBytes = 5000;
        tracker = {{{"audio1.tmp"}, {"render1.tmp"}}, linkBytes};
    }
    void SetUp() override { restart(); }
    Events startSend() {
        *linkBytes += 100;
        // The map sorts audio10 before audio2 as text. The tabs must still come out by number,
        // audio2 as tab 1, as send() checks.
        sizes.insert({{"audio2.tmp", 400}, {"audio10.tmp", 800}});
        return at(0);
    }
    void send() {
        ASSERT_EQ(startSend(), Events{SendStarted{}});
        // Frames are bytes divided by 4: 400 bytes give 100 frames and 800 give 200.
        const ConnectSend expected{
            {{.tab = 1, .frames = 100, .sampleRate = 48000, .file = "audio2.tmp", .bytes = 400},
             {.tab = 2, .frames = 200, .sampleRate = 48000, .file = "audio10.tmp", .bytes = 800}}};
        ASSERT_EQ(at(1), Events{expected});
    }

    std::map<std::string, std::int64_t> sizes;
    std::optional<std::int64_t> linkBytes;
    // Replaced by restart() in SetUp before a test body runs.
    AcousticaTrailTracker tracker{{}, std::nullopt};
};

TEST(AcousticaFile, IsNamedByAPrefixAndANumber) {
    EXPECT_TRUE(AcousticaFile{"audio7.tmp"}.isAudio());
    EXPECT_TRUE(AcousticaFile{"render12.tmp"}.isRender());
    for (const char* name : {"audio.tmp", "Audio7.tmp", "audio7.wav", "audio7a.tmp", "render7.tmp"})
        EXPECT_FALSE(AcousticaFile{name}.isAudio()) << name;
}

TEST_F(AcousticaTrail, TakesNewFilesForASendOnlyWithALinkMessageNearby) {
    // The files appear at 10 s.
    const std::tuple<std::optional<std::int64_t>, double, bool> cases[] = {
        {5100, 10, true}, {5099, 10, false}, {5100, 7.5, true}, {5100, 6.5, false},
        {5100, 12, true}, {5100, 13, false}, {300, 10, true},   {std::nullopt, 10, true}};
    for (const auto& [bytes, when, isSend] : cases) {
        restart();
        Events events;
        // Steps of 0.25 are exact in binary, so comparing now with == hits the intended polls.
        for (double now = 6; now < 16; now += 0.25) {
            if (now == when)
                linkBytes = bytes;
            if (now == 10)
                sizes["audio2.tmp"] = 400;
            append(events, at(now));
        }
        EXPECT_EQ(events.size(), isSend ? 2U : 0U) << bytes.value_or(-1) << " at " << when;
        EXPECT_EQ(tracker.ignored.has_value(), !isSend);
        EXPECT_FALSE(tracker.busy());
    }
}

TEST_F(AcousticaTrail, CompletesABatchAsSoonAsTheExpectationAllows) {
    // Two files have arrived. If 2 is the count either way, half a second is enough; if 4 is
    // possible as well, it takes 1 s. When 3 are expected the tracker holds out for the missing
    // one until 4 s.
    const std::pair<std::optional<ExpectedTabs>, double> cases[] = {{ExpectedTabs{.perClip = 2, .perChannel = 2}, 0.5},
                                                                    {ExpectedTabs{.perClip = 2, .perChannel = 4}, 1},
                                                                    {ExpectedTabs{.perClip = 3, .perChannel = 3}, 4},
                                                                    {ExpectedTabs::countOnly, 1},
                                                                    {std::nullopt, 1}};
    for (const auto& [expected, due] : cases) {
        restart();
        startSend();
        tracker.expectedTabs = expected;
        EXPECT_EQ(at(due - 0.125), Events{}) << due;
        EXPECT_EQ(at(due).size(), 1U) << due;
        // The expectation is used up by the batch it completed and does not carry over to the
        // next.
        EXPECT_EQ(tracker.expectedTabs, std::nullopt);
    }

    restart();
    startSend();
    // Growth seen at 9 holds the batch back, though its first second is long past; half a second
    // without change then completes it.
    sizes["audio2.tmp"] += 4;
    EXPECT_EQ(at(9), Events{});
    EXPECT_EQ(at(9.5).size(), 1U);
}

TEST_F(AcousticaTrail, MatchesRendersToTheOpenSendByTheirNumber) {
    sizes["render2.tmp"] = 40;
    EXPECT_EQ(at(-2), Events{});
    // No send is open yet. The render is gone before it could settle, but is still reported from
    // its last seen size, 40 / 4 = 10 frames, and without a length verdict.
    sizes.erase("render2.tmp");
    EXPECT_EQ(at(-1.5), (Events{SendBack{{{1, 10}}}}));

    send();
    // One render cannot answer a send of two tabs, so it is reported as another send's return and
    // the open send stays.
    sizes["render3.tmp"] = 400;
    EXPECT_EQ(at(10), Events{});
    EXPECT_EQ(at(10.5), Events{OtherSendBack{1}});
    // Two renders match the two tabs and complete at once. They pair in numeric order, render9
    // with tab 1, though text order would put render10 first. 840 bytes are 210 frames against the
    // 200 sent.
    sizes.insert({{"render9.tmp", 400}, {"render10.tmp", 840}});
    EXPECT_EQ(at(11), (Events{SendBackStarted{},
                              SendBack{{{1, 100, LengthVerdict{}}, {2, 210, LengthVerdict::check(200, 210, {})}}}}));
    EXPECT_EQ(at(12), Events{});
}

TEST_F(AcousticaTrail, KeepsAnEditedTabUntilAllTheSendsFilesAreGone) {
    send();
    sizes.erase("audio2.tmp");
    // The new file takes the place of the one that vanished. It keeps the sent size of 400, not
    // its own 444, and does not start a new send.
    sizes["audio11.tmp"] = 444;
    EXPECT_EQ(at(10), Events{});
    EXPECT_EQ(at(12.25), Events{});
    EXPECT_EQ(tracker.open(),
              (std::vector<AcousticaTrailTracker::SentFile>{{"audio11.tmp", 400}, {"audio10.tmp", 800}}));
    sizes.erase("audio10.tmp");
    EXPECT_EQ(at(13), Events{});
    sizes.erase("audio11.tmp");
    EXPECT_EQ(at(14), Events{BatchCleared{2}});
    EXPECT_EQ(at(15), Events{});
}

TEST(AcousticaCaptures, OffersEachDistinctReadingThatDividesTheFiles) {
    // Only clips within the selection count: the touching one ends at 100, where the selection
    // begins, so its six-channel track adds no tab. That leaves three clips on two tracks, one
    // mono and one stereo.
    const PTClip inside{.start = 100, .end = 200};
    const PTClip touching{.start = 0, .end = 100};
    const ProToolsSendRead read{
        .inSample = 100,
        .outSample = 200,
        .info = {.tracks = {{.clips = {inside, inside}}, {.clips = {touching}}, {.clips = {inside}}},
                 .channelCounts = {1, 6, 2}}};
    const auto candidates = [&](const std::vector<std::int64_t>& sizes) {
        std::vector<TabAudio> tabs;
        // Inserting at the front hands the tabs over in reverse, so the pairing has to go by tab
        // number and not by position.
        for (const std::int64_t bytes : sizes)
            tabs.insert(tabs.begin(), {.tab = std::ssize(tabs) + 1, .bytes = bytes});
        return AcousticaCaptures::candidates(tabs, read);
    };
    using Labels = std::vector<std::string>;
    // A reading must divide the bytes into whole frames of 4 bytes a channel. 804 / 8 is not
    // whole, which rules out stereo for that file, and a file of 0 bytes rules out everything.
    const std::pair<std::vector<std::int64_t>, Labels> cases[] = {
        {{800, 800, 800}, {"each tab as its track's channels", "all mono", "all stereo"}},
        {{804, 800}, {"one tab per track, as its channels", "all mono"}},
        {{804}, {"all mono"}},
        {{800, 0}, {}}};
    for (const auto& [sizes, labels] : cases)
        EXPECT_EQ(mapped(candidates(sizes), [](const auto& candidate) { return candidate.label; }), labels);
    EXPECT_EQ(
        candidates({804, 800}).at(0).captures,
        (std::map<std::int64_t, TabCapture>{{1, {.frames = 201, .channels = 1}}, {2, {.frames = 100, .channels = 2}}}));
}

} // namespace
} // namespace qm
