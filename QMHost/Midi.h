#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qm::host {

/// Another application's or a device's MIDI input.
struct MidiDestination {
    /// Tells it from others of the same name; means something only to the client that gave it.
    std::string id;
    std::string displayName;
};

/// The way to one destination. Any threads may send, side by side.
class MidiOutput {
public:
    virtual ~MidiOutput() = default;

    /// One whole message, at once. Tells whether it went out.
    virtual bool send(std::string_view bytes) = 0;
};

/// Our presence in the MIDI system. It belongs to one queue, but its outputs may outlive it. A MIDI system
/// that hangs holds up no call for long: its destinations soon count as gone.
class MidiClient {
public:
    virtual ~MidiClient() = default;

    /// As they are now; none on a machine without a MIDI system.
    virtual std::vector<MidiDestination> destinations() = 0;
    /// One from the last listing; null when it has gone. Cheap while an earlier output to it is held, which then
    /// reaches it again even if it has been away meanwhile.
    virtual std::shared_ptr<MidiOutput> connect(const MidiDestination& destination) = 0;
};

class MidiSystem {
public:
    virtual ~MidiSystem() = default;

    virtual std::unique_ptr<MidiClient> makeClient(std::string clientName, std::string outputName) = 0;
};

} // namespace qm::host
