/*
 * Joins a send's tabs with the Pro Tools read, whichever comes first. receive() keeps the tabs and
 * beginRead() asks Pro Tools through the scheduler, whose answer goes out by readDone; keepRead()
 * stores a read. takeComplete() yields the pair once both are held and empties both slots. The
 * start times of sends and send-backs decide separately whether a send still counts as open.
 */
#include "Quillmar/engine/sends/SendIntake.h"

#include "Quillmar/engine/sends/SendWords.h"

#include <fmt/core.h>

namespace qm {
namespace {

/// How long a send that hasn't become a follow counts as open.
constexpr double openSeconds = 60;
/// Up to this version, SpectraLayers takes every send through one file.
constexpr std::int64_t lastOneFileSpectraLayers = 12;

} // namespace

// `watchers` is declared first and so is built first, copying its part of the `calls` parameter
// before that parameter is moved from.
SendIntake::SendIntake(const EngineContext& context, PeerFactory& peers, std::shared_ptr<ProToolsReader> proTools,
                       Calls calls)
    : watchers(context, peers, calls.watchers), context(context), peers(peers), proTools(std::move(proTools)),
      calls(std::move(calls)) {}

bool SendIntake::sendOpen() const {
    // An empty optional compares less than any time, so with no send started the comparison is
    // false and lastSendAge() isn't dereferenced. A send started at 100 s, after a send-back at 90
    // s, is open until just before 160 s.
    return context.status.isFollowing() || (sendStartedAt_ > sendBackStartedAt && *lastSendAge() < openSeconds);
}

std::optional<double> SendIntake::lastSendAge() const {
    return sendStartedAt_ ? std::optional(context.clock.now() - *sendStartedAt_) : std::nullopt;
}

void SendIntake::noteSendStarted() {
    sendStartedAt_ = context.clock.now();
    ++sendsSeen_;
    // A link notice shown for the previous send mustn't silence the one for this send.
    linkSaidAtRead = false;
}

void SendIntake::receive(const ConnectSend& send, EditorKind editor) {
    context.log(SendWords::sendLine(send, editor));
    const auto version = editor == EditorKind::spectraLayers ? peers.spectraLayersVersion() : std::nullopt;
    if (version && *version <= lastOneFileSpectraLayers)
        context.log(fmt::format("SPECTRALAYERS {0} · Bridge: Edit (/tmp/ProTools_Data.wav) · every tab of {0} reads as "
                                "the same file, so the picture follows this newest send in whichever tab is in front",
                                *version));
    context.status.setLastNote(SendWords::sendNote(send, editor));
    context.status.changed();
    // A newer send replaces one that still waits. If a read is already kept, it serves this send
    // and no other is started.
    pendingSend = PendingSend{send, editor};
    if (!pendingRead)
        beginRead(editor);
}

void SendIntake::beginRead(EditorKind editor) {
    if (!proTools) {
        context.status.setState(engineState::Problem{"Send seen, but the Pro Tools reader isn't set up"});
        return;
    }
    if (readInFlight)
        return;
    readInFlight = true;
    // An older read is dropped, so that takeComplete() can't pair a send with its facts.
    pendingRead.reset();

    struct Answers {
        ProToolsResult<ProToolsSendRead> read;
        std::optional<SessionFacts::Answer> path;
    };
    // The work holds its own shared pointer to the reader and a copy of the setting's outcome, so
    // it uses no member of this object while it runs.
    context.scheduler.ask(
        context.work,
        [proTools = proTools, wantsPath = context.settings.proxyPlace == ProxyPlace::session] {
            return Answers{proTools->readSend(), wantsPath ? std::optional(proTools->readSessionPath()) : std::nullopt};
        },
        lifetime.guard([this, editor](const Answers& answers) {
            calls.noteSessionFile(answers.path);
            // Cleared before readDone, so that a new read can be started from inside that
            // callback; beginRead() would otherwise return at once.
            readInFlight = false;
            calls.readDone(answers.read, editor);
        }));
}

void SendIntake::readFailed(const ProToolsReadError& error) {
    closeReader();
    context.log("PRO TOOLS read failed · " + error.description + " · the reader starts fresh at the next read");
    // The waiting send is taken out of its slot, so a later failure can't report it again. With
    // none waiting, the failure is only logged.
    if (const auto waiting = std::exchange(pendingSend, std::nullopt)) {
        context.status.setLastNote(
            fmt::format("Send · {} tabs · Pro Tools not read: {}", waiting->send.tabs.size(), error.description));
        context.status.setState(engineState::Problem{"Send seen, Pro Tools not read (see below)"});
    }
}

std::optional<SendIntake::Complete> SendIntake::takeComplete() {
    if (!pendingSend || !pendingRead)
        return std::nullopt;
    Complete complete{std::move(pendingSend->send), pendingSend->editor, std::move(*pendingRead)};
    forgetPending();
    return complete;
}

void SendIntake::forgetPending() {
    pendingSend.reset();
    pendingRead.reset();
}

void SendIntake::closeReader() {
    if (proTools)
        context.work.post([proTools = proTools] { proTools->shutdown(); });
}

} // namespace qm
