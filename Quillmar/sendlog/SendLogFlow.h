#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMCore/support/UserDefaults.h"
#include "QMHost/Archiver.h"
#include "QMHost/Bundle.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/HttpClient.h"
#include "QMHost/Opener.h"
#include "QMHost/Places.h"
#include "QMHost/Scheduler.h"
#include "QMHost/SystemInfo.h"
#include "QMPlatform/diagnostics/LogPack.h"
#include "QMPlatform/diagnostics/LogUpload.h"
#include "QMPlatform/model/EventLog.h"
#include "Quillmar/sendlog/SendLogPanel.h"

#include <functional>
#include <string>

namespace qm {

/// What the menu's "Send Log…" does: it asks the user, packs the logs, and posts the zip or leaves it on the Desktop.
/// Runs may overlap. Main queue only.
class SendLogFlow {
public:
    /// All of it lives as long as the process.
    struct Services {
        host::Scheduler& scheduler;
        const host::Clock& clock;
        host::FileSystem& files;
        UserDefaults& defaults;
        const host::SystemInfo& system;
        host::Opener& opener;
        host::Archiver& archiver;
        host::HttpClient& http;
        const host::Places& places;
        const host::Bundle& bundle;
    };

    /// `noteLogPacked` has the engine write how things stand, just before the log is packed.
    SendLogFlow(const Services& services, EventLog& log, std::function<void()> noteLogPacked);

    /// Returns once the panel is answered; packing and sending go on from the main queue.
    void sendLog();
    void showLog();

private:
    /// A zip on its way to the log drop. It lies in a folder of its own.
    struct Upload {
        Path zip;
        LogUpload::Target target;
        LogUpload::Sender sender;
    };

    SendLogPanel::Answer askUser(bool sends);
    void remember(const SendLogPanel::Answer& answer);
    LogPack::Order order(const SendLogPanel::Answer& answer);
    std::string privacySecret();
    Path desktopFolder() const;
    LogUpload::Sender senderOf(const SendLogPanel::Answer& answer) const;
    void upload(const Upload& parcel);
    void uploadSucceeded(const Upload& parcel, const LogUpload::Sent& sent);
    void uploadFailed(const Upload& parcel, const LogUpload::Failure& failure);
    void keepZip(const Upload& parcel, const LogUpload::FailureWords& words);

    const Services services;
    EventLog& log;
    const std::function<void()> noteLogPacked;
    Lifetime lifetime;
};

} // namespace qm
