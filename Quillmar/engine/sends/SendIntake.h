#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/sends/SendWatchers.h"
#include "Quillmar/engine/session/SessionFacts.h"

namespace qm {

/// A send on its way in. Its tabs come from a watcher and its facts from Pro Tools, in either order.
class SendIntake {
public:
    struct Calls {
        SendWatchers::Calls watchers;
        /// Comes before readDone, with nothing when the path wasn't asked for.
        std::function<void(const std::optional<SessionFacts::Answer>&)> noteSessionFile;
        std::function<void(const ProToolsResult<ProToolsSendRead>&, EditorKind)> readDone;
    };
    struct PendingSend {
        ConnectSend send;
        EditorKind editor = EditorKind::rx;
    };
    struct Complete {
        ConnectSend send;
        EditorKind editor = EditorKind::rx;
        ProToolsSendRead read;
    };

    SendIntake(const EngineContext& context, PeerFactory& peers, std::shared_ptr<ProToolsReader> proTools, Calls calls);

    SendWatchers watchers;

    /// While following, and for a minute after a send started unless a send-back has started since.
    bool sendOpen() const;
    /// Watching, with no read of a send running and no send waiting.
    bool isIdle() const { return context.status.isWatching() && !readInFlight && !pendingSend; }
    std::optional<Date> sendStartedAt() const { return sendStartedAt_; }
    std::optional<double> lastSendAge() const;
    std::int64_t sendsSeen() const { return sendsSeen_; }
    /// The latest send-back began before the latest send did.
    bool sendBackIsOfEarlierSend() const { return sendBackStartedAt && sendStartedAt_ > sendBackStartedAt; }

    void noteSendStarted();
    void noteSendBackStarted() { sendBackStartedAt = context.clock.now(); }
    /// Logs the send and keeps it, and reads Pro Tools unless that is done or under way.
    void receive(const ConnectSend& send, EditorKind editor);
    /// Does nothing while a read runs: that one serves this send too.
    void beginRead(EditorKind editor);
    void keepRead(const ProToolsSendRead& read) { pendingRead = read; }
    /// Logs the failure, and gives up a send that waits.
    void readFailed(const ProToolsReadError& error);
    /// Takes the send and its read, once both are there.
    std::optional<Complete> takeComplete();
    void forgetPending();
    /// Lets go of Pro Tools after the calls already asked for, without waiting.
    void closeReader();

    /// The link notice was shown as the send started, and needn't be again when its tabs don't map.
    void markLinkSaid() { linkSaidAtRead = true; }
    bool takeLinkSaid() { return std::exchange(linkSaidAtRead, false); }

private:
    const EngineContext& context;
    PeerFactory& peers;
    std::shared_ptr<ProToolsReader> proTools;
    Calls calls;

    std::optional<Date> sendStartedAt_;
    std::optional<Date> sendBackStartedAt;
    std::int64_t sendsSeen_ = 0;
    std::optional<PendingSend> pendingSend;
    std::optional<ProToolsSendRead> pendingRead;
    bool readInFlight = false;
    bool linkSaidAtRead = false;
    Lifetime lifetime;
};

} // namespace qm
