#include "QMHost/linux/LinuxMidiDrivers.h"

#include <jack/jack.h>
#include <unistd.h>

#include <atomic>

namespace qm::host {
namespace {

class LinuxMidiDrivers final : public MidiDrivers {
public:
    LinuxMidiDrivers() {
        jack_set_error_function([](const char*) {});
        jack_set_info_function([](const char*) {});
    }

    std::vector<std::string> running() override {
        std::vector<std::string> names;
        if (access("/dev/snd/seq", R_OK | W_OK) == 0)
            names.emplace_back("alsa");
        if (jackRuns())
            names.emplace_back("jack");
        return names;
    }

private:
    bool jackRuns() {
        if (serverDied.exchange(false)) {
            witness.reset();
        } else if (!witness) {
            witness.reset(jack_client_open("Quillmar (watching)", JackNoStartServer, nullptr));
            if (witness)
                jack_on_shutdown(
                    witness.get(), [](void* died) { *static_cast<std::atomic<bool>*>(died) = true; }, &serverDied);
        }
        return witness != nullptr;
    }

    std::atomic<bool> serverDied = false;
    /// A client without ports, there only to be told of the server's end.
    std::unique_ptr<jack_client_t, decltype(&jack_client_close)> witness{nullptr, jack_client_close};
};

} // namespace

std::unique_ptr<MidiDrivers> watchLinuxMidiDrivers() {
    return std::make_unique<LinuxMidiDrivers>();
}

} // namespace qm::host
