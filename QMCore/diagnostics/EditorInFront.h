#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// Log lines that explain a send nobody saw: the editor in front, the RX Connect folders, Pro Tools' own transfers.
/// Ages are in seconds.
namespace qm::EditorInFront {

struct ConnectFolder {
    /// The RX version whose folder this is.
    std::int64_t version = 0;
    bool exists = false;
    /// Its send files, and the age of the newest.
    std::int64_t files = 0;
    std::optional<double> newestAge = std::nullopt;
    /// The names of its other entries.
    std::vector<std::string> others = {};
    /// fileWords() of its send files, newest first.
    std::vector<std::string> detail = {};
    /// RX's "Session data folder" setting, when that points here.
    std::optional<std::string> setTo = std::nullopt;

    std::string name() const;

    bool operator==(const ConnectFolder&) const = default;
};

/// Counts by the name under which Pro Tools' log reports a transfer.
using Transfers = std::map<std::string, std::int64_t>;

struct SendFile {
    std::int64_t tab = 0;
    /// "captured" or "ready".
    std::string_view kind;
    std::int64_t bytes = 0;
    /// Its first four bytes.
    std::optional<std::string> head = std::nullopt;
    double age = 0;
};

/// An editor that came to the front while no send is followed.
struct Sighting {
    std::string app;
    std::optional<std::string> bundleID = std::nullopt;
    std::optional<double> lastSendAge = std::nullopt;
    std::optional<std::vector<ConnectFolder>> folders = std::nullopt;
    std::optional<std::string> openTab = std::nullopt;
};

/// How things stand when the user packs the log.
struct Packed {
    std::int64_t sendsSeen = 0;
    std::vector<std::string> editorsOpen = {};
    std::vector<ConnectFolder> folders = {};
    /// Absent when Pro Tools' log wasn't found.
    std::optional<Transfers> transfers = std::nullopt;
    std::vector<std::string> plugIns = {};
};

struct PackedDetail {
    std::vector<ConnectFolder> folders = {};
    std::vector<std::string> settings = {};
    std::vector<std::string> openTabs = {};
    std::vector<std::string> iZotope = {};
    std::vector<std::string> installed = {};
    std::vector<std::string> elsewhere = {};
};

/// The shortest time between two lines on one editor.
inline constexpr double quiet = 60;

bool due(std::optional<double> last, double now);

/// "30 s ago", "2 min ago", "5 h ago"; a negative age counts as 0.
std::string age(double seconds);
std::string fileWords(const SendFile& file);
std::string folderWords(const ConnectFolder& folder);
std::string runs(const Transfers& transfers);

std::string words(const Sighting& sighting);
/// What is new in Pro Tools' log since `before`, which is absent on the first look; absent when nothing is.
std::optional<std::string> transferWords(const Transfers& now, const std::optional<Transfers>& before,
                                         std::optional<double> lastSendAge);
std::string packedWords(const Packed& packed);
std::string packedDetail(const PackedDetail& detail);
std::string watchedWords(const std::vector<ConnectFolder>& folders);

} // namespace qm::EditorInFront
