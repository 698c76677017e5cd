#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm {

/// The audio facts of one transferred tab.
struct TabAudio {
    std::int64_t tab = 0;
    std::int64_t frames = 0;
    std::int64_t sampleRate = 0;
    /// The file's broadcast-wave time reference, in samples.
    std::optional<std::uint64_t> stamp = std::nullopt;
    /// In frames, when it was measured.
    std::optional<std::int64_t> leadingSilence = std::nullopt;
    std::int64_t channels = 0;
    /// The transferred file's name and size, from watchers that record them.
    std::optional<std::string> file = std::nullopt;
    std::int64_t bytes = 0;

    bool operator==(const TabAudio&) const = default;
};

/// What tab mapping needs of a tab.
struct TabCapture {
    std::int64_t frames = 0;
    std::optional<std::uint64_t> stamp = std::nullopt;
    std::int64_t channels = 0;

    bool operator==(const TabCapture&) const = default;
};

/// A complete send: all its tabs have arrived and were read.
struct ConnectSend {
    std::vector<TabAudio> tabs;
    /// The tabs' distinct time references, ascending.
    std::vector<std::uint64_t> stamps = {};

    /// A send of these tabs, with their stamps.
    static ConnectSend of(std::vector<TabAudio> tabs);

    bool isClipByClip() const { return tabs.size() >= 2; }
    /// By tab number.
    std::map<std::int64_t, TabCapture> captures() const;

    bool operator==(const ConnectSend&) const = default;
};

/// How a returned tab's length compares with the length that was sent.
struct LengthVerdict {
    struct Changed {
        std::int64_t captured = 0;
        std::int64_t returned = 0;
        bool doubleLength = false;
        std::optional<std::int64_t> leadingSilence = std::nullopt;
        /// Doubled, with silence over at least half the captured length.
        bool likelyCutPasteTrap = false;

        bool operator==(const Changed&) const = default;
    };

    /// Absent when the lengths are equal.
    std::optional<Changed> changed = std::nullopt;

    static LengthVerdict check(std::int64_t captured, std::int64_t returned,
                               std::optional<std::int64_t> leadingSilence);
    bool isOK() const { return !changed; }

    bool operator==(const LengthVerdict&) const = default;
};

struct SendBackTab {
    std::int64_t tab = 0;
    std::int64_t frames = 0;
    /// Absent when there is no capture to compare with.
    std::optional<LengthVerdict> verdict = std::nullopt;

    bool operator==(const SendBackTab&) const = default;
};

struct SendBack {
    std::vector<SendBackTab> tabs;

    bool operator==(const SendBack&) const = default;
};

/// Transfer files that the watcher had accounted for were removed: their tabs were closed.
struct BatchCleared {
    std::int64_t removedFiles = 0;

    bool operator==(const BatchCleared&) const = default;
};

/// Tabs of another send than the current one came back.
struct OtherSendBack {
    std::int64_t tabs = 0;

    bool operator==(const OtherSendBack&) const = default;
};

/// The first file of a send appeared.
struct SendStarted {
    bool operator==(const SendStarted&) const = default;
};

/// The first file of a send-back appeared.
struct SendBackStarted {
    bool operator==(const SendBackStarted&) const = default;
};

/// What a send watcher reports.
using ConnectEvent = std::variant<ConnectSend, SendBack, BatchCleared, OtherSendBack, SendStarted, SendBackStarted>;

} // namespace qm
