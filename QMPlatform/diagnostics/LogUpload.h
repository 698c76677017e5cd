#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/Bundle.h"
#include "QMHost/FileSystem.h"
#include "QMHost/HttpClient.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

/// Posting a packed log to the makers' log drop.
namespace qm::LogUpload {

/// The most characters of the note that go into its header.
inline constexpr std::size_t noteMax = 500;

struct Target {
    std::string url;
    std::string key;

    /// Absent for a build without a log drop.
    static std::optional<Target> fromBundle(const host::Bundle& bundle);

    bool operator==(const Target&) const = default;
};

/// Who sends the zip, and from what.
struct Sender {
    std::string name;
    std::string email;
    std::string note;
    std::string build;
    std::string macOS;
};

struct Sent {
    /// The log drop's receipt.
    std::string id;

    bool operator==(const Sent&) const = default;
};

struct Refused {
    int status = 0;
    std::string reason;
};
struct Network {
    std::string text;
};
struct NotSetUp {};
struct Offline {};
struct BadReply {};
/// An Error is the file system's, for a zip that can't be read.
using Failure = std::variant<Refused, Network, NotSetUp, Offline, BadReply, Error>;

using Outcome = Result<Sent, Failure>;

Result<host::HttpRequest> request(const Path& zip, const Target& to, const Sender& sender,
                                  const host::FileSystem& files);
/// Tells `done` once, unless it is cancelled first; of an unreadable zip, inside the call. Main queue only.
Subscription send(const Path& zip, const Target& to, const Sender& sender, const host::FileSystem& files,
                  host::HttpClient& session, std::function<void(Outcome)> done);

std::string description(const Failure& failure);

struct FailureWords {
    std::string title;
    std::string detail;
    /// The failure may pass, so trying again is offered.
    bool retry = false;
};
FailureWords failureWords(const Failure& failure);

struct EmailHint {
    std::string_view text;
    bool ready = false;
};
EmailHint emailHint(std::string_view typed);
bool looksLikeEmail(std::string_view typed);

/// A header's value: the first `max` characters of the trimmed text, percent-encoded.
std::string encoded(std::string_view text, std::size_t max);
std::string notePreview(std::string_view note);

} // namespace qm::LogUpload
