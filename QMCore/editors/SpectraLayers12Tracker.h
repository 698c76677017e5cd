#pragma once

#include "QMCore/editors/SpectraLayersLog.h"
#include "QMCore/editors/SpectraLayersNote.h"
#include "QMCore/model/ConnectEvent.h"
#include "QMCore/rx/ConnectEntry.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace qm {

/// Turns successive looks at SpectraLayers 12's one transfer file into send events. Sends and send-backs both
/// rewrite it, and only a send leaves lines in SpectraLayers' log.
class SpectraLayers12Tracker {
public:
    static constexpr std::string_view fileName = "ProTools_Data.wav";
    /// The number that every transfer's tab is given.
    static constexpr std::int64_t tab = 1;
    /// The log is asked once the file has been unchanged for this long.
    static constexpr double settle = 1.5;
    /// How long after a change a transfer may take to show in the log.
    static constexpr double decide = 4;

    using Note = SpectraLayersNote;
    struct Outcome {
        std::vector<ConnectEvent> events = {};
        std::vector<Note> notes = {};

        bool operator==(const Outcome&) const = default;
    };
    /// What the log shows since a modification time of the file.
    using TransferReader = std::function<SpectraLayersLog::Transfers(double modified)>;
    /// Absent while the file can't be read as a WAV file.
    using AudioReader = std::function<std::optional<TabAudio>()>;

    /// The baseline counts as old. It, and `file`, are absent while there is no such file.
    explicit SpectraLayers12Tracker(std::optional<ConnectEntry> baseline) : seen(std::move(baseline)) {}

    Outcome update(const std::optional<ConnectEntry>& file, double now, const TransferReader& transfers,
                   const AudioReader& audio);
    /// The earliest time at which an update could bring something new without the file changing.
    std::optional<double> nextWakeup() const;
    bool isSendOpen() const { return open.has_value(); }

private:
    /// A run of changes that hasn't been decided.
    struct Change {
        ConnectEntry file;
        double firstModified;
        double firstSeen;
        double changed;
    };

    Outcome judge(SpectraLayersLog::Transfers logged, const TabAudio& facts);

    std::optional<ConnectEntry> seen;
    std::optional<Change> pending;
    /// The last send's length in frames.
    std::optional<std::int64_t> open;
    double lastAsk = -std::numeric_limits<double>::infinity();
};

} // namespace qm
