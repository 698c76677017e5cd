#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/ExpectedTabs.h"
#include "QMCore/rx/ConnectEntry.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// Turns successive listings of SpectraLayers' "Pro Tools Edit" files, one per tab, into send events. A send-back
/// rewrites the files of its send, and is told from a new send by their keeping their sizes.
class BridgeTrailTracker {
public:
    /// A file is read once it has been unchanged for this long.
    static constexpr double settle = 1.5;
    /// The longest wait after the last settled tab before a group of tabs is reported anyway.
    static constexpr double group = 3;

    /// A tab's audio facts, absent while its file can't be read as a WAV file.
    using AudioReader = std::function<std::optional<TabAudio>(std::int64_t tab, const std::string& fileName)>;
    /// Whether SpectraLayers has had an edit command from Pro Tools since that time.
    using PullCheck = std::function<bool(double since)>;

    /// Everything in the baseline counts as old.
    explicit BridgeTrailTracker(const std::vector<ConnectEntry>& baseline);

    /// Takes the folder's complete listing, and gives the events in the order they arose.
    std::vector<ConnectEvent> update(const std::vector<ConnectEntry>& listing, double now, const AudioReader& audio,
                                     const PullCheck& pulledByProTools = nullptr);
    /// The earliest time at which an update could bring something new without the folder changing.
    std::optional<double> nextWakeup() const;
    bool isSendOpen() const { return !open.empty(); }

    /// Set from outside, and cleared when a group is reported.
    std::optional<ExpectedTabs> expectedTabs;

private:
    enum class Kind { send, sendBack };
    struct Settling {
        ConnectEntry file;
        double since;
    };
    struct Sent {
        std::int64_t frames;
        std::int64_t size;
    };
    using Events = std::vector<ConnectEvent>;

    void forgetVanished(const std::vector<ConnectEntry>& listing);
    void takeSettled(std::int64_t tab, Settling& settling, double now, const AudioReader& audio);
    void placeInGroup(std::int64_t tab, std::int64_t size, double now, Events& events);
    bool isComplete() const;
    ConnectEvent report(const std::vector<ConnectEntry>& listing);
    SendBack returnedTabs() const;

    std::map<std::string, ConnectEntry> seen;
    std::map<std::string, Settling> pending;
    /// The group's settled tabs in tab order. A file that changes again is there twice.
    std::vector<TabAudio> items;
    /// When the last of them settled.
    std::optional<double> since;
    /// Both absent between groups.
    std::optional<Kind> kind;
    std::optional<double> groupStart;
    /// The last send's tabs by number.
    std::map<std::int64_t, Sent> open;
};

} // namespace qm
