#include "QMHost/linux/LinuxMidiDrivers.h"
#include "QMHost/portable/QtScheduler.h"
#include "QMHost/portable/SystemClock.h"
#include "QMPlatform/video/VideoSyncPorts.h"
#include "tests/harness/JackServer.h"
#include "tests/harness/Stage.h"
#include "tests/harness/VideoSyncPeer.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>
#include <jack/jack.h>

#include <atomic>
#include <functional>
#include <thread>

namespace qm::testing {
namespace {

/// A full frame of 01:02:03 and that frame, at 25 frames a second.
std::string fullFrame(char frame) {
    return std::string("\xF0\x7F\x7F\x01\x01\x21\x02\x03") + frame + '\xF7';
}

bool shows(VideoSyncPeer& player, char frame) {
    return player.position() == fmt::format("01:02:03:{:02}", int{frame});
}

/// Looks for the inputs once they are there, and sends that frame's full frame.
bool reaches(VideoSyncPorts& ports, VideoSyncPeer& player, char frame) {
    return eventually([&] {
        return ports.refresh() && ports.send(fullFrame(frame), VideoSyncPort::timecode) && shows(player, frame);
    });
}

class Midi : public ::testing::Test {
protected:
    bool reaches(VideoSyncPeer& player, char frame) { return testing::reaches(ports, player, frame); }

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

/// Once it finds both inputs again, the first message gets there, as a scene's one locate must: it never counts an
/// input as found through a client that its server has given up on, nor connects it halfway.
TEST_F(Midi, WhatItSendsOnceItFindsTheInputsAgainGetsThere) {
    VideoSyncPeer player(stage);
    const auto serverHangsUntilTheInputsAreGone = [&] {
        jack.suspend();
        EXPECT_TRUE(eventually([&] { return !ports.refresh(); }));
        jack.resume();
    };
    const std::vector<std::pair<std::string, std::function<void()>>> interruptions = {
        {"the inputs go and come back between two looks",
         [&] {
             player.setPorts(false);
             player.setPorts(true);
         }},
        {"the server hangs while the outputs to the inputs that went close",
         [&] {
             player.setPorts(false);
             serverHangsUntilTheInputsAreGone();
             player.setPorts(true);
         }},
        {"the server hangs while the outputs to the inputs that came connect",
         [&] {
             player.setPorts(false);
             EXPECT_TRUE(eventually([&] { return !ports.refresh(); }));
             player.setPorts(true);
             static_cast<void>(ports.refresh());
             serverHangsUntilTheInputsAreGone();
         }},
        {"the server and the inputs start again",
         [&] {
             jack.stop();
             jack.start();
             player.restart();
         }},
    };
    char frame = 1;
    ASSERT_TRUE(reaches(player, frame));
    for (const auto& [interruption, happen] : interruptions) {
        SCOPED_TRACE(interruption);
        happen();
        ++frame;
        ASSERT_TRUE(eventually([&] { return ports.refresh(); }));
        EXPECT_TRUE(ports.send(fullFrame(frame), VideoSyncPort::timecode));
        EXPECT_TRUE(eventually([&] { return shows(player, frame); })) << player.position() << " shows";
    }
}

/// On a loaded machine a stand-in can go without the processor for seconds. What is sent to it meanwhile comes late,
/// and the tests that use it take for granted that none is lost: a scene waits for one locate, which is sent once.
TEST_F(Midi, AnInputThatFallsBehindGetsWhatWasSentMeanwhile) {
    VideoSyncPeer player(stage);
    ASSERT_TRUE(reaches(player, 1));
    player.suspend();
    EXPECT_TRUE(ports.send(fullFrame(2), VideoSyncPort::timecode));
    // Longer than a loaded machine was seen to starve one, and half of what a cycle waits for a client.
    clock.sleep(5);
    player.resume();
    EXPECT_TRUE(eventually([&] { return shows(player, 2); }));
}

/// A busy JACK server can turn a client away now and then; Video Sync's stand-in asks again, as the tests that use it
/// take for granted. A server with room for no more ports turns it away for sure, and makes room once it has gone.
TEST(MidiStandIn, VideoSyncAsksAgainWhenTheServerTurnsItAway) {
    Stage stage{{.display = StageOptions::Display::withThisProcess}};
    const JackServer jack{stage, {.mostPorts = 16}};
    // Before the client whose callback sets it, which may be called until the client is closed.
    std::atomic<bool> turnedAway = false;
    std::unique_ptr<jack_client_t, decltype(&jack_client_close)> filler{
        jack_client_open("Filler", JackNoStartServer, nullptr), jack_client_close};
    ASSERT_TRUE(filler);
    std::vector<jack_port_t*> taken;
    while (jack_port_t* port = jack_port_register(filler.get(), fmt::format("{}", taken.size()).c_str(),
                                                  JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0))
        taken.push_back(port);
    jack_set_client_registration_callback(
        filler.get(),
        [](const char* name, int registered, void* flag) {
            if (registered == 0 && std::string_view(name).starts_with("Video Sync"))
                *static_cast<std::atomic<bool>*>(flag) = true;
        },
        &turnedAway);
    ASSERT_EQ(jack_activate(filler.get()), 0);
    std::jthread makingRoom([&] {
        if (eventually([&] { return turnedAway.load(); }))
            for (jack_port_t* port : taken)
                jack_port_unregister(filler.get(), port);
    });
    VideoSyncPeer player(stage);
    makingRoom.join();
    EXPECT_TRUE(turnedAway);
    host::SystemClock clock;
    host::QtScheduler scheduler{clock};
    host::RtMidiSystem midi{scheduler, host::watchLinuxMidiDrivers};
    VideoSyncPorts ports{midi};
    EXPECT_TRUE(reaches(ports, player, 4));
}

TEST_F(Midi, IsSilentWithoutAServer) {
    jack.stop();
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ports.refresh());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

} // namespace
} // namespace qm::testing
