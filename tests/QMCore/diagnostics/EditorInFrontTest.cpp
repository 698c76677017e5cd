/*
 * Pins down the exact wording of the diagnostic lines about editors, their folders and transfers.
 * The functions under test are fed plain values and ages, with no clock or file system, so each
 * expectation follows from its arguments alone. Two sample folders, one in use and one absent, are
 * shared by several tests.
 */
#include "QMCore/diagnostics/EditorInFront.h"

#include <gtest/gtest.h>

namespace qm::EditorInFront {
namespace {

// The details are deliberately not in alphabetical order, which shows that they are printed in the
// order given.
const ConnectFolder busy{
    .version = 11, .exists = true, .files = 1, .newestAge = 30, .others = {"a", "b"}, .detail = {"tab 2", "tab 1"}};
const ConnectFolder missing{.version = 10, .setTo = "/Work"};

TEST(EditorInFront, AgesChangeUnitAtNinetyOfEach) {
    // Ages are rounded, and negative ones count as 0. At 90 s the unit becomes minutes, where 1.5
    // rounds to 2; 5399 s is still 90 min, while 5400 s is 1.5 h and becomes 2 h.
    const std::pair<double, const char*> cases[] = {{-3, "0 s ago"},   {0.5, "1 s ago"},     {89.4, "89 s ago"},
                                                    {90, "2 min ago"}, {5399, "90 min ago"}, {5400, "2 h ago"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(age(seconds), text);
    EXPECT_EQ(fileWords({.tab = 2, .kind = "ready", .bytes = 44, .age = 5}),
              "tab 2 ready, 44 bytes, not read, 5 s ago");
}

TEST(EditorInFront, AnEditorIsNotedOnceAMinuteWithItsFolders) {
    // Without an earlier note one is due at once. After one at 100 the next is due at exactly 160,
    // so the limit itself counts.
    EXPECT_TRUE(due(std::nullopt, 0));
    EXPECT_FALSE(due(100, 159.9));
    EXPECT_TRUE(due(100, 160));

    EXPECT_EQ(words({.app = "Acoustica"}),
              "EDITOR in front · Acoustica · no send is followed · last send seen: none since launch");
    // The age of 120 s appears as 2 min. A folder that is absent is still listed, along with the
    // place that the setting names.
    EXPECT_EQ(words({"RX 11", "com.izotope.RX11", 120, {{busy, missing}}, "a.wav"}),
              "EDITOR in front · RX 11 (com.izotope.RX11) · no send is followed · last send seen: 2 min ago · Connect "
              "folders: RX 11 there, 1 send file, newest written 30 s ago, 2 under another name; RX 10 (RX's own "
              "session data folder \"/Work\") not there · the file of its open tab: a.wav");
    EXPECT_EQ(folderWords({.version = 9, .exists = true, .files = 3}), "RX 9 there, 3 send files");
    // An age is given here, but without files it is left out of the text.
    EXPECT_EQ(folderWords({.version = 9, .exists = true, .newestAge = 1}), "RX 9 there, no send files");
    EXPECT_EQ(watchedWords({busy, {.version = 9}}), "RX Connect folders watched · RX 11, RX 9 (not there yet)");
}

TEST(EditorInFront, OnlyNewTransfersAreReported) {
    const Transfers now{{"Bridge", 1}, {"Link", 2}, {"RX Connect", 4}};
    EXPECT_FALSE(transferWords({}, std::nullopt, 1));
    // Equal counts mean that nothing ran since the last look, so there is no line at all.
    EXPECT_FALSE(transferWords(now, now, 1));
    // Without earlier counts the whole number is reported, and worded as having happened before
    // the watch began.
    EXPECT_EQ(transferWords({{"Link", 2}}, std::nullopt, 1),
              "PRO TOOLS · its own log, before Quillmar started looking: Link ran 2 times (sends and send-backs)");
    // The differences are reported: Bridge is new and counts from 0, RX Connect rose from 1 to 4,
    // and Link, which fell from 3 to 2, is left out.
    EXPECT_EQ(transferWords(now, Transfers{{"Link", 3}, {"RX Connect", 1}}, 1),
              "PRO TOOLS · its own log: Bridge ran once, RX Connect ran 3 times (a send or a send-back) · last send "
              "seen by Quillmar: 1 s ago");
}

TEST(EditorInFront, PackingSaysWhatWasAndWasNotFound) {
    // With nothing filled in, each part still appears and says that nothing was found.
    EXPECT_EQ(packedWords({}), "LOG · at packing · sends seen since launch: 0 · editors open: none · Connect folders: "
                               "no RX Session Data folder · Pro Tools' own log: not found · RX Connect plug-ins Pro "
                               "Tools loaded: none in its log");
    // The absent folder comes first in the input but gets no part of its own in the details.
    EXPECT_EQ(packedDetail({.folders = {missing, busy}, .settings = {"x", "y"}, .installed = {"RX 10", "RX 11"}}),
              "LOG · at packing · RX's \"Session data folder\" setting: x; y · RX 11 Connect, newest first: tab 2; tab "
              "1 · RX 11 Connect, other names: \"a\", \"b\" · iZotope's folder, RX entries: none · RX editors "
              "installed: RX 10, RX 11 · [rx-connect] files outside the watched folders: none found");
}

} // namespace
} // namespace qm::EditorInFront
