/*
 * Converts the settings to and from one JSON text under a single defaults key, and resolves
 * choices that depend on several facts or fields. `load` hands the stored text to `decode`, which
 * reads the strict keys first; a failure there gives the defaults, and only a success goes on to
 * the tolerant keys and the height snap. `encoded` writes the keys that both decoders read, so a
 * new stored field needs a place in `encoded`, in one decoder and in `changes`.
 */
#include "QMCore/model/AppSettings.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Json.h"

namespace qm {
namespace {

std::optional<std::string> textOf(const Json& json) {
    return json.as<std::string>();
}

template <class Cases>
std::optional<typename Cases::value_type> caseOf(const Json& json, const Cases& cases) {
    // Raw values are compared as 64-bit integers or as text, whichever `rawValue` gives for the
    // enum, so one function serves both kinds.
    const auto* found = firstWhere(cases, [&](auto candidate) {
        using Raw = std::conditional_t<std::is_integral_v<decltype(rawValue(candidate))>, std::int64_t, std::string>;
        return json.as<Raw>() == rawValue(candidate);
    });
    return found ? std::optional(*found) : std::nullopt;
}

/// One bad entry empties the whole map.
template <class Map, class Decode>
Map mapOf(const Json& json, Decode decode) {
    Map map;
    for (const auto& [name, member] : json.members()) {
        auto value = decode(member);
        if (!value)
            return {};
        // If a name is repeated, its last value wins.
        map.insert_or_assign(name, std::move(*value));
    }
    return map;
}

template <class Map, class Encode>
Json objectOf(const Map& map, Encode encode) {
    Json::Object members;
    for (const auto& [name, value] : map)
        members.emplace_back(name, encode(value));
    return members;
}

Json objectOf(const AppSettings::TextMap& map) {
    return Json::Object(map.begin(), map.end());
}

// An absent value leaves the field as it was, which is how the defaults survive missing keys.
template <class T>
void take(T& field, const std::optional<T>& stored) {
    if (stored)
        field = *stored;
}

/// The keys of which one bad value spoils the whole record.
Result<AppSettings> decodeStrictKeys(const Json& json) {
    AppSettings settings;
    JsonFields fields(json);
    // A missing or null placement keeps the default, while a value that matches no case is
    // rejected.
    if (const auto placement = caseOf(json["placement"], allVideoPlacements))
        settings.placement = *placement;
    else if (!json["placement"].isNull())
        fields.reject("placement", "is unknown");
    take(settings.rxEnabled, fields.optional<bool>("rxEnabled"));
    take(settings.spectraLayersEnabled, fields.optional<bool>("spectraLayersEnabled"));
    // Below version 2 a stored value is ignored and the default stays; a missing version counts as
    // 1. The stored version isn't copied into `settings`, so the next save of them writes the
    // current one.
    if (json["version"].as<std::int64_t>().value_or(1) >= 2)
        take(settings.acousticaEnabled, fields.optional<bool>("acousticaEnabled"));
    take(settings.proxyHeight, fields.optional<std::int64_t>("proxyHeight"));
    take(settings.showLabel, fields.optional<bool>("showLabel"));
    take(settings.closeOnSendBack, fields.optional<bool>("closeOnSendBack"));
    take(settings.movieStartAuto, fields.optional<bool>("movieStartAuto"));
    take(settings.handlesBorder, fields.optional<bool>("handlesBorder"));
    return fields.finish(std::move(settings));
}

/// The keys whose bad value costs only that setting.
void decodeTolerantKeys(const Json& json, AppSettings& settings) {
    settings.movieStarts = mapOf<AppSettings::TextMap>(json["movieStarts"], textOf);
    settings.shortcuts = mapOf<AppSettings::Shortcuts>(json["shortcuts"], Shortcut::fromJson);
    settings.moviePicks = mapOf<AppSettings::TextMap>(json["moviePicks"], textOf);
    settings.movieFiles = mapOf<AppSettings::TextMap>(json["movieFiles"], textOf);
    take(settings.compositeView, caseOf(json["compositeView"], allCompositeViewFollows));
    take(settings.driveVideoSync, json["driveVideoSync"].as<bool>());
    take(settings.proToolsVideo, json["proToolsVideo"].as<bool>());
    take(settings.menuBarCue, json["menuBarCue"].as<bool>());
    take(settings.ptVideoWindow, caseOf(json["ptVideoWindow"], allPTVideoWindows));
    take(settings.ptVideoMethod, caseOf(json["ptVideoMethod"], allPTVideoMethods));
    take(settings.borderSize, caseOf(json["borderSize"], allBorderSizes));
    take(settings.proxyPlace, caseOf(json["proxyPlace"], allProxyPlaces));
    // Assigned without `take`, since having no folder is a valid state of its own.
    settings.proxyFolder = textOf(json["proxyFolder"]);

    // Version 1 had a switch in place of this choice.
    if (json["pictureOnlyWithEditor"].as<bool>() == false)
        settings.anotherAppInFront = AnotherAppInFront::keepPicture;
    // Must come after the version 1 switch, so that a valid newer choice overrides it.
    take(settings.anotherAppInFront, caseOf(json["anotherAppInFront"], allAnotherAppInFront));
}

} // namespace

AppSettings AppSettings::load(const UserDefaults& defaults) {
    return decode(defaults.data(key));
}

AppSettings AppSettings::decode(const std::optional<std::string>& data) {
    const auto json = data ? toOptional(Json::parse(*data)) : std::nullopt;
    auto settings = json ? toOptional(decodeStrictKeys(*json)) : std::nullopt;
    if (!settings)
        return {};
    // `json` surely holds a value here, because `settings` can only come from a parsed one.
    decodeTolerantKeys(*json, *settings);
    return settings->clamped();
}

void AppSettings::save(UserDefaults& defaults) const {
    defaults.set(key, PropertyData{encoded()});
}

std::string AppSettings::encoded() const {
    Json json = Json::object({
        {"placement", rawValue(placement)},
        {"rxEnabled", rxEnabled},
        {"spectraLayersEnabled", spectraLayersEnabled},
        {"acousticaEnabled", acousticaEnabled},
        {"proxyHeight", clamped().proxyHeight},
        {"showLabel", showLabel},
        {"closeOnSendBack", closeOnSendBack},
        {"movieStartAuto", movieStartAuto},
        {"movieStarts", objectOf(movieStarts)},
        {"handlesBorder", handlesBorder},
        {"shortcuts", objectOf(shortcuts, [](const Shortcut& shortcut) { return shortcut.toJson(); })},
        {"compositeView", rawValue(compositeView)},
        {"version", version},
        {"driveVideoSync", driveVideoSync},
        {"anotherAppInFront", rawValue(anotherAppInFront)},
        {"proToolsVideo", proToolsVideo},
        {"menuBarCue", menuBarCue},
        {"moviePicks", objectOf(moviePicks)},
        {"ptVideoWindow", rawValue(ptVideoWindow)},
        {"ptVideoMethod", rawValue(ptVideoMethod)},
        {"borderSize", rawValue(borderSize)},
        {"movieFiles", objectOf(movieFiles)},
        {"proxyPlace", rawValue(proxyPlace)},
    });
    // The folder's key is written only when there is a folder.
    return json.setIfPresent("proxyFolder", proxyFolder).dump();
}

AppSettings AppSettings::clamped() const {
    AppSettings snapped = *this;
    // Up to 540 gives 540 and anything above gives 720, so 541 becomes 720. `decode` and `encoded`
    // both go through this, so a height between the two steps is neither loaded nor stored.
    snapped.proxyHeight = proxyHeight <= 540 ? 540 : 720;
    return snapped;
}

std::optional<std::string> AppSettings::exclusiveVideo(const AppSettings& before) {
    if (!proToolsVideo || !driveVideoSync)
        return std::nullopt;
    // The mode that was already on gives way, and the text returned names the one switched off
    // here. If `before` had only `proToolsVideo`, `driveVideoSync` is the new one and
    // `proToolsVideo` goes off. If `before` had neither, `driveVideoSync` goes off; if it had
    // both, `proToolsVideo` does.
    if (before.proToolsVideo) {
        proToolsVideo = false;
        return "Pro Tools' video";
    }
    driveVideoSync = false;
    return "Drive Non-Lethal Video Sync";
}

void AppSettings::changes(const AppSettings& base, AppSettings& target) const {
    // Takes a pointer to a member, so one lambda serves fields of different types. Maps are
    // compared and copied whole: one edited entry brings the entire map along. `version` isn't
    // merged, so the target keeps its own.
    const auto merge = [&](auto field) {
        if (this->*field != base.*field)
            target.*field = this->*field;
    };
    merge(&AppSettings::placement);
    merge(&AppSettings::rxEnabled);
    merge(&AppSettings::spectraLayersEnabled);
    merge(&AppSettings::acousticaEnabled);
    merge(&AppSettings::proxyHeight);
    merge(&AppSettings::proxyPlace);
    merge(&AppSettings::proxyFolder);
    merge(&AppSettings::showLabel);
    merge(&AppSettings::closeOnSendBack);
    merge(&AppSettings::movieStartAuto);
    merge(&AppSettings::movieStarts);
    merge(&AppSettings::handlesBorder);
    merge(&AppSettings::borderSize);
    merge(&AppSettings::shortcuts);
    merge(&AppSettings::compositeView);
    merge(&AppSettings::driveVideoSync);
    merge(&AppSettings::proToolsVideo);
    merge(&AppSettings::anotherAppInFront);
    merge(&AppSettings::menuBarCue);
    merge(&AppSettings::moviePicks);
    merge(&AppSettings::movieFiles);
    merge(&AppSettings::ptVideoWindow);
    merge(&AppSettings::ptVideoMethod);
}

AppSettings::MovieStart AppSettings::movieStart(const MovieStartFacts& facts) const {
    if (facts.proTools)
        return {*facts.proTools, MovieStartSource::proTools};
    // A movie's own timecode, when it counts, rules out the typed start yet ranks below
    // `lastSeen`. With `movieStartAuto` on, an own timecode of 10:00:00:00 and a last seen
    // 09:59:00:00, the result is 09:59:00:00; without a last seen start it is 10:00:00:00. With
    // `movieStartAuto` off, a start typed for the path comes before both.
    const bool ownTimecodeCounts = movieStartAuto && facts.ownTimecode;
    if (!ownTimecodeCounts && facts.path)
        if (const auto typed = lookUp(movieStarts, *facts.path))
            return {*typed, MovieStartSource::remembered};
    if (facts.lastSeen)
        return {*facts.lastSeen, MovieStartSource::lastSeen};
    if (ownTimecodeCounts)
        return {*facts.ownTimecode, MovieStartSource::movie};
    return {std::string(defaultMovieStart), MovieStartSource::assumed};
}

} // namespace qm
