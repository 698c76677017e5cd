#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/ExpectedTabs.h"
#include "QMCore/rx/ConnectEntry.h"
#include "QMCore/rx/ConnectFileName.h"
#include "QMCore/support/Unicode.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// Turns successive listings of one RX Connect folder into send events. A file is read only once it has settled,
/// that is, kept its size and modification time for a while.
class ConnectFolderTracker {
public:
    struct Timing {
        double settle = 1.5;
        /// The longest wait after the last settled tab before a send or send-back is closed anyway.
        double group = 10;
        /// The shorter wait when the expected tab count says that the send may be complete.
        double quiet = 2.5;
    };

    /// A transfer file's audio facts, absent while it can't be read as a WAV file.
    using AudioReader = std::function<std::optional<TabAudio>(const ConnectFileName&, const std::string& fileName)>;

    /// Everything in the baseline counts as old.
    ConnectFolderTracker(const std::vector<ConnectEntry>& baseline, Timing timing);

    /// Takes the folder's complete listing, and gives the events in the order they arose.
    std::vector<ConnectEvent> update(const std::vector<ConnectEntry>& listing, double now, const AudioReader& audio);

    /// The earliest time at which an update could bring something new without the folder changing.
    std::optional<double> nextWakeup() const;
    /// 0 for an idle, empty folder.
    std::int64_t trackedCount() const;
    const std::optional<ConnectSend>& lastSend() const { return lastSend_; }

    Timing timing;
    /// Set from outside, and cleared when the send is emitted.
    std::optional<ExpectedTabs> expectedTabs;

private:
    template <class Value>
    using ByFileName = std::map<std::string, Value, TextLess>;

    struct Listed {
        ConnectFileName name;
        ConnectEntry entry;
    };
    struct Settling {
        ConnectFileName::Kind kind;
        std::int64_t size;
        double modified;
        double since;
    };
    struct Item {
        TabAudio audio;
        std::string fileName;
        std::string capturedName;
    };
    /// What one update works on.
    struct Pass {
        ByFileName<Listed> byName;
        double now;
        const AudioReader& audio;
        std::vector<ConnectEvent> events = {};
    };

    static ByFileName<Listed> transferFiles(const std::vector<ConnectEntry>& listing);
    static void collect(std::vector<Item>& items, Item item);

    void dropGoneFiles(Pass& pass);
    void visit(const Listed& file, Pass& pass);
    void announce(const Listed& file, Pass& pass);
    void announceSendBack(Pass& pass);
    void startSettling(const Listed& file, double now);
    void takeSettled(const Listed& file, Pass& pass);
    void accountFor(const ConnectEntry& entry);
    void finishSend(Pass& pass);
    void finishBack(Pass& pass);
    std::optional<std::int64_t> capturedFrames(const Item& returned, const Pass& pass) const;

    bool isLoadCopy(const Listed& file, const ByFileName<Listed>& byName) const;
    bool isPending(ConnectFileName::Kind kind) const;
    bool capturesPending() const { return isPending(ConnectFileName::Kind::captured); }
    bool backPending() const { return isPending(ConnectFileName::Kind::ready); }
    bool completeNow() const;
    bool quietDue() const;
    bool sendDue(double now) const;
    bool sendBackDue(double now) const;

    bool started = false;
    bool backStarted = false;
    /// Files accounted for, with the modification time they had then.
    ByFileName<double> seen;
    /// Ready files taken for load copies, with the modification time that their captured file had then.
    ByFileName<double> loaded;
    ByFileName<Settling> pending;
    std::vector<Item> sendItems;
    std::vector<Item> backItems;
    std::optional<double> sendSince;
    std::optional<double> backSince;
    std::optional<ConnectSend> lastSend_;
};

} // namespace qm
