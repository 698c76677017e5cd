#pragma once

#include "QMHost/Midi.h"
#include "QMHost/Scheduler.h"

#include <functional>

namespace qm::host {

/// Knows which MIDI drivers work on this machine. RtMidi can't be asked: it complains aloud about each one that
/// doesn't, and never notices a server dying.
class MidiDrivers {
public:
    virtual ~MidiDrivers() = default;

    /// By RtMidi's names for them. One that has stopped since the last call is left out once, even if it is back.
    virtual std::vector<std::string> running() = 0;
};

class RtMidiSystem final : public MidiSystem {
public:
    /// Called once for each client.
    using WatchDrivers = std::function<std::unique_ptr<MidiDrivers>()>;

    RtMidiSystem(Scheduler& scheduler, WatchDrivers watchDrivers)
        : scheduler(scheduler), watchDrivers(std::move(watchDrivers)) {}

    std::unique_ptr<MidiClient> makeClient(std::string clientName, std::string outputName) override;

private:
    Scheduler& scheduler;
    WatchDrivers watchDrivers;
};

} // namespace qm::host
