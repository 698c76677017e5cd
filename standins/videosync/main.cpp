// Non-Lethal Video Sync: two virtual MIDI inputs, and a window that shows the position they were last sent.
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/linux/LinuxMidiDrivers.h"
#include "QMHost/portable/QtScheduler.h"
#include "QMHost/portable/SystemClock.h"
#include "standins/common/StandIn.h"
#include "standins/videosync/TimecodeDecoder.h"

#include <QLabel>
#include <QVBoxLayout>

#include <RtMidi.h>
#include <fmt/core.h>

#include <list>

namespace qm::standin {
namespace {

/// Hands each message over on a thread of the MIDI system's.
class VirtualInput {
public:
    using Receiver = std::function<void(const std::vector<unsigned char>&)>;

    // The callback is given the address of the receiver, so an input must stay where it was built.
    VirtualInput(RtMidi::Api api, const std::string& name, Receiver receiver)
        : receiver(std::move(receiver)), input(api, "Video Sync") {
        // RtMidi leaves out system exclusive and timing messages by default. Both are needed here,
        // for full frames, locates and quarter frames; active sensing stays ignored.
        input.ignoreTypes(false, false, true);
        input.setCallback(
            [](double, std::vector<unsigned char>* message, void* to) { (*static_cast<Receiver*>(to))(*message); },
            &this->receiver);
        // The port opens last, when the callback is in place, so no message can arrive without a
        // receiver.
        input.openVirtualPort(name);
    }

private:
    // Declared before the input, so that it is built first and destroyed last, and the callback
    // never sees a receiver that is gone.
    Receiver receiver;
    RtMidiIn input;
};

// Owns the two inputs and shows what they bring. Messages arrive on MIDI threads but are decoded
// and displayed on the main thread, so the decoder, the labels and the list need no lock.
class VideoSyncWindow : public QWidget {
public:
    explicit VideoSyncWindow(Script& script) {
        setWindowTitle("Video Sync");
        setAttribute(Qt::WA_ShowWithoutActivating);
        setStyleSheet("background: black; color: white; font-family: monospace");
        time.setStyleSheet("font-size: 44px");
        column.addWidget(&time, 1, Qt::AlignCenter);
        column.addWidget(&state, 0, Qt::AlignCenter);
        setGeometry(840, 380, 400, 160);

        script.add("ports on|off", "Offers or withdraws the two MIDI inputs", [this](bool on) { return setPorts(on); });
        script.add("position", "The timecode shown", [this] { return time.text().toStdString(); });
        script.add("received", "Every position so far, one a line: UPTIME KIND TIMECODE RATE",
                   [this] { return join(received, "\n"); });
        script.add("forget", "Empties that list", [this] { received.clear(); });
    }

    /// A JACK server on a busy machine can turn a client away now and then; it is asked again, for a while.
    Result<> setPorts(bool on) {
        // Tries about every tenth of a second for some ten seconds, and then returns the last
        // failure. The caller is blocked meanwhile. Withdrawing the inputs succeeds at the first
        // try.
        const double giveUpAt = clock.uptime() + 10;
        for (;;) {
            Result<> offered = tryPorts(on);
            if (offered || clock.uptime() > giveUpAt)
                return offered;
            clock.sleep(0.1);
        }
    }

private:
    Result<> tryPorts(bool on) {
        // Earlier inputs are closed first, so each try starts from none and no port is offered
        // twice.
        inputs.clear();
        state.setText("no MIDI inputs");
        if (!on)
            return {};
        const auto drivers = host::watchLinuxMidiDrivers()->running();
        if (drivers.empty())
            return fail("there is no MIDI system");
        // Where several MIDI systems run, the last one in the list is used.
        const RtMidi::Api api = RtMidi::getCompiledApiByName(drivers.back());
        try {
            inputs.emplace_back(api, "Video Sync MTC In (virtual)", decodingBy(&TimecodeDecoder::takeTimecode));
            inputs.emplace_back(api, "Video Sync MMC In (virtual)", decodingBy(&TimecodeDecoder::takeMachineControl));
        } catch (const RtMidiError& refused) {
            // The first input may already be open when the second is refused. It is closed again,
            // so that there are either two inputs or none.
            inputs.clear();
            return fail(refused.getMessage());
        }
        state.setText("waiting for timecode");
        return {};
    }

    /// Notes when a message arrives, and decodes it on the main thread.
    VirtualInput::Receiver decodingBy(decltype(&TimecodeDecoder::takeTimecode) take) {
        // Both decoding methods have the same signature, so one function serves either input.
        return [this, take](const std::vector<unsigned char>& message) {
            // The message is copied, because the reference is good only during the callback. The
            // time is also taken here, so a wait in the main thread's queue doesn't shift it.
            const auto decode = [this, take, message, uptime = clock.uptime()] {
                if (const auto position = (decoder.*take)(message, uptime))
                    display(*position);
            };
            scheduler.main().post(decode);
        };
    }

    void display(const TimecodeDecoder::Position& position) {
        // A line reads, for example, "12.500000 running 01:00:00:00 25". The list grows until it
        // is emptied by command.
        received.push_back(
            fmt::format("{:.6f} {} {} {}", position.uptime, position.kind, position.timecode, position.nominal));
        time.setText(QString::fromStdString(position.timecode));
        state.setText(QString::fromStdString(fmt::format("{} · {} fps", position.kind, position.nominal)));
    }

    QVBoxLayout column{this};
    QLabel time{"--:--:--:--"};
    QLabel state;
    host::SystemClock clock;
    host::QtScheduler scheduler{clock};
    TimecodeDecoder decoder;
    std::vector<std::string> received;
    // Declared last and so destroyed first: the inputs close while the clock, scheduler and
    // decoder that their callbacks use still exist.
    std::list<VirtualInput> inputs;
};

} // namespace
} // namespace qm::standin

int main(int argc, char** argv) {
    qm::standin::StandIn standIn(argc, argv);
    qm::standin::VideoSyncWindow window(standIn.script());
    // The inputs are opened before the program announces itself, so whoever waits for the
    // announcement finds them there. With "--no-ports" this call just sets the state text and
    // succeeds.
    if (const auto opened = window.setPorts(!qm::holds(standIn.arguments(), "--no-ports")); !opened)
        qm::standin::StandIn::giveUp(opened.error().description);
    standIn.announce({.bundleID = "com.non-lethal-applications.VideoSync", .name = "Video Sync"});
    window.show();
    return standIn.run();
}
