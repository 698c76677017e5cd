#pragma once

#include "QMCore/model/CompositeViewFollow.h"
#include "QMCore/model/SettingsChoices.h"
#include "QMCore/model/Shortcut.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/UserDefaults.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// The user's choices, stored as one JSON value in the user defaults.
struct AppSettings {
    using TextMap = std::map<std::string, std::string, TextLess>;
    /// By the raw value of a HotKeyAction.
    using Shortcuts = std::map<std::string, Shortcut, std::less<>>;

    enum class MovieStartSource { proTools, lastSeen, movie, remembered, assumed };

    /// What is known of where a movie starts; the starts are timecode texts.
    struct MovieStartFacts {
        std::optional<std::string> path = std::nullopt;
        std::optional<std::string> ownTimecode = std::nullopt;
        std::optional<std::string> proTools = std::nullopt;
        std::optional<std::string> lastSeen = std::nullopt;
    };

    struct MovieStart {
        std::string timecode;
        MovieStartSource source = MovieStartSource::assumed;

        bool operator==(const MovieStart&) const = default;
    };

    static constexpr std::string_view key = "Quillmar.settings.v1";
    static constexpr std::int64_t currentVersion = 2;
    static constexpr std::string_view defaultMovieStart = "01:00:00:00";

    VideoPlacement placement = VideoPlacement::front;
    bool rxEnabled = true;
    bool spectraLayersEnabled = true;
    bool acousticaEnabled = true;
    std::int64_t proxyHeight = 720;
    ProxyPlace proxyPlace = ProxyPlace::thisMac;
    std::optional<std::string> proxyFolder = std::nullopt;
    bool showLabel = true;
    bool closeOnSendBack = true;
    /// Take a movie's start from its own timecode when it has one.
    bool movieStartAuto = true;
    /// Movie path → the start timecode that the user typed.
    TextMap movieStarts = {};
    /// Tint the picture's border while the playhead is in a clip's handles.
    bool handlesBorder = true;
    BorderSize borderSize = BorderSize::medium;
    Shortcuts shortcuts = {};
    CompositeViewFollow compositeView = CompositeViewFollow::off;
    bool driveVideoSync = false;
    bool proToolsVideo = false;
    AnotherAppInFront anotherAppInFront = AnotherAppInFront::proToolsVideoBack;
    bool menuBarCue = false;
    /// Session key → the linked movie picked from the menu, or the file chosen from disk; never both.
    TextMap moviePicks = {};
    TextMap movieFiles = {};
    PTVideoWindow ptVideoWindow = PTVideoWindow::automatic;
    PTVideoMethod ptVideoMethod = PTVideoMethod::one;
    std::int64_t version = currentVersion;

    /// Never fail: what is missing or damaged gives the defaults.
    static AppSettings load(const UserDefaults& defaults);
    static AppSettings decode(const std::optional<std::string>& data);
    void save(UserDefaults& defaults) const;
    std::string encoded() const;

    /// With the proxy height snapped to 540 or 720.
    AppSettings clamped() const;
    /// When both exclusive picture modes are on, keeps the one turned on since `before` and names the other.
    std::optional<std::string> exclusiveVideo(const AppSettings& before);
    /// Gives `target` each field that was edited since `base`, and leaves its other fields alone.
    void changes(const AppSettings& base, AppSettings& target) const;
    MovieStart movieStart(const MovieStartFacts& facts) const;

    bool operator==(const AppSettings&) const = default;
};

} // namespace qm
