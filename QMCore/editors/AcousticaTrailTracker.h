#pragma once

#include "QMCore/editors/AcousticaFile.h"
#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/ExpectedTabs.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qm {

/// Turns successive listings of Acoustica's temporary folder into send events. An edit writes new audio files just
/// as a send does; a send also makes Acoustica read a message from its link file, so that the link bytes grow.
class AcousticaTrailTracker {
public:
    /// Every file of a batch must have been unchanged for this long.
    static constexpr double settle = 0.5;
    /// The time without a new file after which a batch is complete: when the expected count agrees, and anyway.
    static constexpr double quiet = 1;
    static constexpr double group = 4;
    /// How long after a batch's first file its link message may come.
    static constexpr double messageWait = 2;
    /// The least growth of the link bytes that counts as a message.
    static constexpr std::int64_t minMessage = 100;
    /// The time without a new render file after which a send-back is reported.
    static constexpr double renderQuiet = 0.5;

    struct SentFile {
        std::string file;
        /// At the send.
        std::int64_t bytes = 0;

        bool operator==(const SentFile&) const = default;
    };

    /// Everything in the baseline counts as old. The link bytes are absent when they can't be read.
    AcousticaTrailTracker(const std::vector<AcousticaFile>& baseline, std::optional<std::int64_t> linkBytes);

    /// Takes the folder's complete listing, and gives the events in the order they arose.
    std::vector<ConnectEvent> update(const std::vector<AcousticaFile>& files, std::optional<std::int64_t> linkBytes,
                                     double now);
    /// Whether files are waiting to be reported.
    bool busy() const { return !incoming.empty() || !renders.empty(); }
    /// The last send's files, in tab order.
    const std::vector<SentFile>& open() const { return open_; }

    /// Set from outside, and cleared when the send is emitted.
    std::optional<ExpectedTabs> expectedTabs;
    /// Says why the last batch that was an edit wasn't reported.
    std::optional<std::string> ignored;

private:
    /// The order of the tabs: "audio2.tmp" comes before "audio10.tmp".
    struct FileOrder {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Arrival {
        AcousticaFile file;
        double firstSeen;
        double changed;
    };
    using Names = std::set<std::string>;
    using Events = std::vector<ConnectEvent>;

    void noteLinkBytes(std::optional<std::int64_t> linkBytes, double now);
    void forgetVanished(const Names& listed, Events& events);
    void collectAudio(const AcousticaFile& file, double now);
    void decideBatch(double began, const Names& listed, double now, Events& events);
    void dropEdit(const Names& listed);
    bool batchIsComplete(double now) const;
    ConnectSend takeSend();
    std::vector<SentFile> endBatch();
    void collectRender(const AcousticaFile& file, double now);
    void decideSendBack(double now, Events& events);

    /// Audio files that are no longer news.
    Names known;
    std::map<std::string, Arrival, FileOrder> incoming;
    /// When the batch that is being collected began, and whether it is known to come from Pro Tools.
    std::optional<double> since;
    bool confirmed = false;
    std::optional<std::int64_t> lastBytes;
    std::optional<double> lastMessage;
    /// The sizes of the render files not yet reported, and when the newest of them appeared.
    std::map<std::string, std::int64_t, FileOrder> renders;
    std::optional<double> renderSince;
    Names rendersSeen;
    std::vector<SentFile> open_;
};

} // namespace qm
