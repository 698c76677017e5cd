/*
 * Starts the "videosync" program on the stage and turns its replies into typed values.
 */
#include "tests/harness/VideoSyncPeer.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "tests/harness/Stage.h"

namespace qm::testing {

VideoSyncPeer::VideoSyncPeer(Stage& stage, std::vector<std::string> arguments)
    : Peer(stage.start("videosync", std::move(arguments))) {}

VideoSyncPeer::~VideoSyncPeer() {
    if (isRunning())
        static_cast<void>(ask("ports", false));
}

std::vector<VideoSyncPeer::Position> VideoSyncPeer::received() {
    return mapped(nonEmptyLines(tell("received")), [](const std::string& line) {
        const auto words = split(line, " ");
        // The line "12.5 locate 01:00:00:00 25" gives {12.5, "locate", "01:00:00:00", 25}. A
        // missing word or a bad number throws, and so can't pass for a zero.
        return Position{parseDouble(words.at(0)).value(), words.at(1), words.at(2), parseInt(words.at(3)).value()};
    });
}

} // namespace qm::testing
