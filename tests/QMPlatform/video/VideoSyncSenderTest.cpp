/*
 * Checks the MIDI bytes that VideoSyncSender sends for a running, retimed, stopped or located
 * clock, and which input they go to. Simulated time drives the sender, VideoSyncPorts picks the
 * input by name, and FakeMidi collects the messages, which during() turns into text such as "0
 * f110".
 */
#include "QMPlatform/video/VideoSyncSender.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/manual/ManualScheduler.h"
#include "tests/support/FakeMidi.h"

#include <fmt/core.h>
#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::SizeIs;

const std::string timecodeInput(rawValue(VideoSyncPort::timecode));
const std::string controlInput(rawValue(VideoSyncPort::machineControl));

class Timecodes : public ::testing::Test {
protected:
    Timecodes() {
        midi.inputs = {timecodeInput, controlInput};
        ports->refresh();
    }

    /// What is sent until that much time has passed: the input's number and the bytes.
    std::vector<std::string> during(double seconds) {
        time.advance(seconds);
        return mapped(midi.take(),
                      [](const auto& sent) { return fmt::format("{} {}", sent.input, hexText(sent.bytes)); });
    }

    host::ManualScheduler time;
    FakeMidi midi;
    std::shared_ptr<VideoSyncPorts> ports = std::make_shared<VideoSyncPorts>(midi);
    VideoSyncSender sender{FrameRate::fps25, ports, time, time};
    // At 25 frames a second there are 100 quarter frames a second. Starting at 400.25, just past 4
    // s, the first whole quarter, 401, is due after 0.0075 s, so the first 0.007 s hold the full
    // frame alone.
    VideoSyncClock clock{.rate = FrameRate::fps25, .quarter0 = 400.25, .wall0 = time.uptime()};
};

TEST_F(Timecodes, ARunIsAFullFrameAndThenQuarterFramesOnTime) {
    sender.apply({VideoSyncDrive::Run{clock}});
    EXPECT_THAT(during(0.007), ElementsAre("0 f07f7f010120000400f7"));
    EXPECT_THAT(during(0.011), ElementsAre("0 f110", "0 f124"));
    EXPECT_THAT(during(60), SizeIs(6000));

    clock.setSpeed(1.03, time.uptime());
    sender.apply({VideoSyncDrive::Retime{clock}});
    EXPECT_THAT(during(1), SizeIs(103));

    // The stop silences the timecode on input 0, and the locate goes to machine control on input
    // 1. Frame 26 is one second and one frame.
    sender.apply({VideoSyncDrive::Stop{}, VideoSyncDrive::Retime{clock}, VideoSyncDrive::Locate{26}});
    EXPECT_THAT(during(1), ElementsAre("1 f07f7f064406012000010100f7"));
    // 2 + 6000 + 103 quarter frames; the full frame and the locate are not counted.
    EXPECT_EQ(sender.quartersSent(), 6105);
}

TEST_F(Timecodes, CatchesUpALittleButSkipsALot) {
    sender.apply({VideoSyncDrive::Run{clock}});
    // Five quarters fall due meanwhile, 401 to 405, and are sent late. After the whole second
    // further down, some 100 are due and are dropped instead.
    time.sleep(0.05);
    EXPECT_THAT(during(0), SizeIs(1 + 5));
    time.sleep(1);
    EXPECT_THAT(during(0), IsEmpty());
    EXPECT_THAT(during(0.01), SizeIs(1));

    sender.shutdown();
    EXPECT_THAT(during(1), IsEmpty());
    EXPECT_EQ(time.pendingCount(), 0U);
}

TEST_F(Timecodes, GoToTheFirstInputOfExactlyThatName) {
    // The longer name must not pass for the timecode input, so refresh() reports failure. Of the
    // two equal names, the first, number 1, gets the message.
    midi.inputs = {timecodeInput + " 2", controlInput, controlInput};
    EXPECT_FALSE(ports->refresh());
    EXPECT_FALSE(ports->send("a", VideoSyncPort::timecode));
    EXPECT_FALSE(ports->send("", VideoSyncPort::machineControl));
    EXPECT_FALSE(ports->send(std::string(65, 'a'), VideoSyncPort::machineControl));
    EXPECT_TRUE(ports->send("a", VideoSyncPort::machineControl));
    EXPECT_THAT(during(0), ElementsAre("1 61"));
}

} // namespace
} // namespace qm::testing
