#include "QMHost/portable/RtMidiSystem.h"

#include "QMCore/support/Collections.h"
#include "QMHost/portable/QueuedMidiClient.h"

#include <RtMidi.h>

#include <algorithm>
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

/// One RtMidi client, which can list a driver's destinations and send to one of them. Only send() is for any thread.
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
        out.setErrorCallback([](RtMidiError::Type, const std::string&, void*) { failed = true; });
    }

    std::vector<std::string> portNames() {
        std::vector<std::string> names(out.getPortCount());
        for (unsigned number = 0; number < names.size(); ++number)
            names[number] = out.getPortName(number);
        return names;
    }

    /// Connects again if it is connected, since the port may be a new one under the old name.
    bool connect(const std::string& portName, const std::string& outputName) {
        // JACK takes a second connection as the first, so sending needn't wait for its server meanwhile.
        std::unique_lock lock(mutex, std::defer_lock);
        if (api != RtMidi::UNIX_JACK) {
            lock.lock();
            out.closePort();
        }
        // Ports go by number, and the numbers shift whenever one comes or goes.
        const auto names = portNames();
        const auto port = std::ranges::find(names, portName);
        if (port == names.end())
            return false;
        failed = false;
        out.openPort(static_cast<unsigned>(port - names.begin()), outputName);
        return !failed;
    }

    bool send(std::string_view bytes) override {
        const std::lock_guard lock(mutex);
        failed = false;
        out.sendMessage(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
        return !failed;
    }

private:
    /// RtMidi reports an error inside the call that met it.
    static inline thread_local bool failed = false;

    const RtMidi::Api api;
    std::mutex mutex;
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
            for (const std::string& name : portNames(api)) {
                found.push_back({RtMidi::getApiName(api) + "/" + name, displayName(name, api)});
                ports.emplace(found.back().id, Port{api, name});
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
        return output && output->connect(port->name, outputName) ? output : nullptr;
    }

private:
    struct Port {
        RtMidi::Api api;
        std::string name;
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
    return std::make_unique<QueuedMidiClient>(
        std::make_unique<Client>(watchDrivers(), std::move(clientName), std::move(outputName)),
        scheduler.makeSerialQueue("Quillmar.midi", Priority::userInitiated));
}

} // namespace qm::host
