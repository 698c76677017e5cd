#pragma once

#include "QMHost/Midi.h"

#include <mutex>
#include <utility>

namespace qm::testing {

/// A MIDI system whose inputs the test names, and which keeps what is sent to them.
class FakeMidi : public host::MidiSystem {
public:
    struct Message {
        /// The input's place in the list.
        std::size_t input = 0;
        std::string bytes;

        bool operator==(const Message&) const = default;
    };

    /// Their display names. None at first.
    std::vector<std::string> inputs;
    int liveClients = 0;

    /// What was sent since the last call.
    std::vector<Message> take() {
        const std::lock_guard lock(mutex);
        return std::exchange(messages, {});
    }

    std::unique_ptr<host::MidiClient> makeClient(std::string, std::string) override {
        return std::make_unique<Client>(*this);
    }

private:
    struct Output final : host::MidiOutput {
        Output(FakeMidi& midi, std::size_t input) : midi(midi), input(input) {}

        bool send(std::string_view bytes) override {
            const std::lock_guard lock(midi.mutex);
            midi.messages.push_back({input, std::string(bytes)});
            return true;
        }

        FakeMidi& midi;
        std::size_t input;
    };

    struct Client final : host::MidiClient {
        explicit Client(FakeMidi& midi) : midi(midi) { ++midi.liveClients; }
        ~Client() override { --midi.liveClients; }

        std::vector<host::MidiDestination> destinations() override {
            std::vector<host::MidiDestination> found;
            for (const std::string& name : midi.inputs)
                found.push_back({std::to_string(found.size()), name});
            return found;
        }
        std::shared_ptr<host::MidiOutput> connect(const host::MidiDestination& destination) override {
            return std::make_shared<Output>(midi, std::stoul(destination.id));
        }

        FakeMidi& midi;
    };

    std::mutex mutex;
    std::vector<Message> messages;
};

} // namespace qm::testing
