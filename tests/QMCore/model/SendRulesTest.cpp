/*
 * Checks the value rules around a send: which stamps and captures are collected from its tabs,
 * when a returned length counts as doubled, how many tabs make a send complete, and which tab the
 * composite view follows. The inputs are plain values built inside the tests, and nothing carries
 * over from one test to the next. Most cases sit in tables whose rows straddle a limit, so moving
 * a tolerance by one sample makes a row fail.
 */
#include "QMCore/model/CompositeViewFollow.h"
#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/ExpectedTabs.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(ConnectSend, CollectsItsTabsStampsAndCaptures) {
    const auto send = ConnectSend::of({{.tab = 1, .stamp = 9},
                                       {.tab = 2},
                                       {.tab = 3, .stamp = 9},
                                       {.tab = 4, .frames = 7, .stamp = 5, .channels = 2}});
    // Stamps come out once each and in ascending order: 9, 9 and 5 give {5, 9}, and tab 2, which
    // has no stamp, adds nothing.
    EXPECT_EQ(send.stamps, (std::vector<std::uint64_t>{5, 9}));
    EXPECT_EQ(send.captures().at(4), (TabCapture{7, 5, 2}));
}

TEST(LengthVerdict, TellsADoubledLengthAndTheCutPasteTrap) {
    EXPECT_TRUE(LengthVerdict::check(48000, 48000, 48000).isOK());
    // A doubled length may miss by 48 at 48000, so 95952 to 96048 pass and 95951 and 96049 don't.
    // At 500 the margin is 1, and a captured length of 0 is not doubled by anything. The last flag
    // needs both a doubled length and enough leading silence: 24000 sets it, 23999 doesn't, and
    // 24000 with 96049 doesn't either.
    const LengthVerdict::Changed cases[] = {
        {48000, 48001, false, 48000, false}, {48000, 95951, false, {}, false},  {48000, 95952, true, {}, false},
        {48000, 96048, true, 23999, false},  {48000, 96000, true, 24000, true}, {48000, 96049, false, 24000, false},
        {500, 999, true, {}, false},         {500, 998, false, {}, false},      {0, 1, false, {}, false},
    };
    for (const auto& expected : cases)
        EXPECT_EQ(LengthVerdict::check(expected.captured, expected.returned, expected.leadingSilence).changed, expected)
            << expected.captured << " → " << expected.returned;
}

TEST(ExpectedTabs, ASendIsCompleteAtOnceOnlyWhenNoMoreCanCome) {
    const ExpectedTabs stereo{.perClip = 3, .perChannel = 6, .perTrack = 2, .trackChannels = 4};
    // Three tabs could still grow to six, so without the flag only the largest count ends the wait
    // at once.
    EXPECT_FALSE(stereo.completeNow(3, false));
    EXPECT_TRUE(stereo.completeNow(3, true));
    EXPECT_TRUE(stereo.completeNow(6, false));
    EXPECT_FALSE(ExpectedTabs::countOnly.completeNow(9, true));

    for (int count = 0; count < 8; ++count) {
        // Once things are quiet, any of the three counts will do. With no expected counts, one tab
        // or more is enough.
        EXPECT_EQ(stereo.completeWhenQuiet(count), count == 2 || count == 3 || count == 6) << count;
        EXPECT_EQ(ExpectedTabs::countOnly.completeWhenQuiet(count), count > 0) << count;
    }

    // This takes a single entry equal to trackChannels, and a perTrack of 1 rules it out.
    EXPECT_TRUE(stereo.completeAsMultiInput({4}));
    EXPECT_FALSE(stereo.completeAsMultiInput({2}));
    EXPECT_FALSE(stereo.completeAsMultiInput({4, 4}));
    EXPECT_FALSE((ExpectedTabs{.perTrack = 1, .trackChannels = 4}).completeAsMultiInput({4}));
}

TEST(CompositeView, IsFollowedAsItsLongestTabWhenTheSettingAllows) {
    using enum CompositeViewFollow;
    // Lengths are 10, 20 and 20 for tabs 1 to 3. Tab 9 has none, so it drops out before the
    // setting is even looked at. At 48000, starts 48 apart count as the same moment and 49 apart
    // don't. Tabs 2 and 3 tie for longest, and the lower number wins.
    const struct {
        CompositeViewFollow setting;
        std::map<std::int64_t, std::int64_t> starts;
        CompositeViewDecision expected;
    } cases[] = {
        {off, {{9, 0}}, {{}, "no tabs mapped"}},
        {off, {{1, 0}}, {{}, "Settings: the picture steps aside"}},
        {together, {{1, 0}, {9, 5000}}, {1, "the send's one tab"}},
        {together, {{1, 1000}, {2, 1048}, {3, 1000}}, {2, "every tab starts at the same moment"}},
        {together, {{1, 1049}, {2, 1000}}, {{}, "the tabs start at different moments"}},
        {longest, {{1, 1049}, {3, 1000}}, {3, "the longest tab (the tabs start at different moments)"}},
    };
    for (const auto& [setting, starts, expected] : cases)
        EXPECT_EQ(decide(setting, starts, {{1, 10}, {2, 20}, {3, 20}}, 48000), expected) << expected.why;
    EXPECT_EQ(decide(longest, {{1, 0}}, {{1, 10}}, 0).why, "no tabs mapped");
}

} // namespace
} // namespace qm
