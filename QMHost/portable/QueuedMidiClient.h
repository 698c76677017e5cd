#pragma once

#include "QMHost/Midi.h"
#include "QMHost/Scheduler.h"

namespace qm::host {

/// Keeps a client whose server may hang on a queue of its own, closing included. A call waits a moment for its answer
/// and else gives the last one; after some seconds of silence there are no destinations.
class QueuedMidiClient final : public MidiClient {
public:
    QueuedMidiClient(std::unique_ptr<MidiClient> client, std::shared_ptr<SerialQueue> queue);
    ~QueuedMidiClient() override;

    std::vector<MidiDestination> destinations() override;
    std::shared_ptr<MidiOutput> connect(const MidiDestination& destination) override;

private:
    struct Shared;

    void ask(const std::string& question, bool hasLastAnswer, std::function<void(Shared&)> answer);

    const std::shared_ptr<SerialQueue> queue;
    std::shared_ptr<Shared> shared;
};

} // namespace qm::host
