#include "QMHost/portable/RtMidiSystem.h"

#include "QMCore/support/Collections.h"

#include <RtMidi.h>

#include <map>
#include <mutex>

namespace qm::host {
namespace {

/// RtMidi names a JACK port "client:port", and an ALSA one "client:port 128:0".
std::string displayName(std::string name, RtMidi::Api api) {
    if (api == RtMidi::LINUX_ALSA)
        name = name.substr(0, name.rfind(' '));
    if (api == RtMidi::LINUX_ALSA || api == RtMidi::UNIX_JACK)
        name.erase(0, name.find(':') + 1);
    return name;
}

/// One RtMidi client, which can list a driver's destinations and send to one of them.
class Output final : public MidiOutput {
public:
    /// Null when the driver turns us away.
    static std::shared_ptr<Output> open(RtMidi::Api api, const std::string& clientName) {
        try {
            return std::make_shared<Output>(api, clientName);
        } catch (const RtMidiError&) {
            return nullptr;
        }
    }

    Output(RtMidi::Api api, const std::string& clientName) : api(api), out(api, clientName) {
        out.setErrorCallback(
            [](RtMidiError::Type, const std::string&, void* self) { static_cast<Output*>(self)->failed = true; }, this);
    }

    std::vector<std::string> portNames() {
        const std::lock_guard lock(mutex);
        std::vector<std::string> names(out.getPortCount());
        for (unsigned number = 0; number < names.size(); ++number)
            names[number] = out.getPortName(number);
        return names;
    }

    /// Connects again if it is connected, since the port may be a new one under the old name.
    bool connect(unsigned port, const std::string& outputName) {
        const std::lock_guard lock(mutex);
        // JACK takes a second connection as the first, and would drop what is still queued on closing.
        if (api != RtMidi::UNIX_JACK)
            out.closePort();
        failed = false;
        out.openPort(port, outputName);
        return !failed;
    }

    bool send(std::string_view bytes) override {
        const std::lock_guard lock(mutex);
        failed = false;
        out.sendMessage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        return !failed;
    }

private:
    const RtMidi::Api api;
    std::mutex mutex;
    bool failed = false;
    RtMidiOut out;
};

class Client final : public MidiClient {
public:
    Client(std::unique_ptr<MidiDrivers> drivers, std::string clientName, std::string outputName)
        : drivers(std::move(drivers)), clientName(std::move(clientName)), outputName(std::move(outputName)) {}

    std::vector<MidiDestination> destinations() override {
        const auto running = mapped(drivers->running(), RtMidi::getCompiledApiByName);
        std::erase_if(listers, [&](const auto& lister) { return !holds(running, lister.first); });
        ports.clear();
        std::vector<MidiDestination> found;
        for (const RtMidi::Api api : running) {
            const auto names = portNames(api);
            for (unsigned number = 0; number < names.size(); ++number) {
                found.push_back({RtMidi::getApiName(api) + "/" + names[number], displayName(names[number], api)});
                ports.emplace(found.back().id, Port{api, number});
            }
        }
        std::erase_if(outputs, [&](const auto& output) { return !ports.contains(output.first); });
        return found;
    }

    std::shared_ptr<MidiOutput> connect(const MidiDestination& destination) override {
        const auto port = lookUp(ports, destination.id);
        if (!port)
            return nullptr;
        auto output = outputs[destination.id].lock();
        if (!output)
            outputs[destination.id] = output = Output::open(port->api, clientName);
        return output && output->connect(port->number, outputName) ? output : nullptr;
    }

private:
    struct Port {
        RtMidi::Api api;
        unsigned number;
    };

    std::vector<std::string> portNames(RtMidi::Api api) {
        auto& lister = listers[api];
        if (!lister && api != RtMidi::UNSPECIFIED)
            lister = Output::open(api, clientName);
        return lister ? lister->portNames() : std::vector<std::string>();
    }

    const std::unique_ptr<MidiDrivers> drivers;
    const std::string clientName;
    const std::string outputName;
    std::map<RtMidi::Api, std::shared_ptr<Output>> listers;
    /// Both by the destination's id.
    std::map<std::string, Port> ports;
    std::map<std::string, std::weak_ptr<Output>> outputs;
};

} // namespace

std::unique_ptr<MidiClient> RtMidiSystem::makeClient(std::string clientName, std::string outputName) {
    return std::make_unique<Client>(watchDrivers(), std::move(clientName), std::move(outputName));
}

} // namespace qm::host
