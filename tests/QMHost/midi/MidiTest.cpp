#include "QMHost/linux/LinuxMidiDrivers.h"
#include "QMHost/portable/QtScheduler.h"
#include "QMHost/portable/SystemClock.h"
#include "QMPlatform/video/VideoSyncPorts.h"
#include "tests/harness/JackServer.h"
#include "tests/harness/Stage.h"
#include "tests/harness/VideoSyncPeer.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

class Midi : public ::testing::Test {
protected:
    /// Looks for the inputs once they are back, and sends a full frame of 01:02:03 and that frame.
    bool reaches(VideoSyncPeer& player, char frame) {
        const std::string message = std::string("\xF0\x7F\x7F\x01\x01\x21\x02\x03") + frame + '\xF7';
        return eventually([&] {
            return ports.refresh() && ports.send(message, VideoSyncPort::timecode) &&
                   player.position() == fmt::format("01:02:03:{:02}", int{frame});
        });
    }

    Stage stage{{.display = StageOptions::Display::withThisProcess}};
    JackServer jack{stage};
    host::SystemClock clock;
    host::QtScheduler scheduler{clock};
    host::RtMidiSystem midi{scheduler, host::watchLinuxMidiDrivers};
    VideoSyncPorts ports{midi};
};

TEST_F(Midi, ReachesAnInputAgainAfterItOrItsServerWasAway) {
    EXPECT_FALSE(ports.refresh());
    VideoSyncPeer player(stage);
    EXPECT_TRUE(reaches(player, 1));

    player.setPorts(false);
    player.setPorts(true);
    EXPECT_TRUE(reaches(player, 2));

    jack.stop();
    EXPECT_TRUE(eventually([&] { return !ports.refresh(); }));
    jack.start();
    player.restart();
    EXPECT_TRUE(reaches(player, 3));
}

TEST_F(Midi, IsSilentWithoutAServer) {
    jack.stop();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ports.refresh());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace qm::testing
