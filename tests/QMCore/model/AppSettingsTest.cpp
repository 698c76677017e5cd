/*
 * Checks how the settings become stored JSON and come back, and the rules that choose between
 * them. Several storage tests start from allChanged, whose fields differ from the defaults, so a
 * field lost on the way shows as a difference; decodedWith replaces one key in its encoding to see
 * how far the damage spreads. MemoryDefaults takes the place of the real defaults store. The later
 * tests cover the two picture modes that exclude each other, the source of a movie's start, and
 * keyboard shortcuts.
 */
#include "QMCore/model/AppSettings.h"

#include "QMCore/support/Json.h"
#include "tests/support/MemoryDefaults.h"

#include <gtest/gtest.h>

namespace qm {

// GoogleTest finds this by argument-dependent lookup, so it must stay in qm itself and outside the
// unnamed namespace. Failed comparisons then print the JSON.
void PrintTo(const AppSettings& settings, std::ostream* out) {
    *out << settings.encoded();
}

namespace {

/// No field but the version has its default.
AppSettings allChanged() {
    // A new setting belongs here too, or the tests built on this record cannot notice its loss.
    // The folder has an accent and quotes so that escaping is tested as well.
    return {.placement = VideoPlacement::behind,
            .rxEnabled = false,
            .spectraLayersEnabled = false,
            .acousticaEnabled = false,
            .proxyHeight = 540,
            .proxyPlace = ProxyPlace::folder,
            .proxyFolder = "/Volumes/Média/\"Proxies\"",
            .showLabel = false,
            .closeOnSendBack = false,
            .movieStartAuto = false,
            .movieStarts = {{"/a.mov", "00:59:52:00"}},
            .handlesBorder = false,
            .borderSize = BorderSize::thick,
            .shortcuts = {{"bypass", Shortcut(11, Shortcut::command, "B")}},
            .compositeView = CompositeViewFollow::longest,
            .driveVideoSync = true,
            .proToolsVideo = true,
            .anotherAppInFront = AnotherAppInFront::hideAllVideo,
            .menuBarCue = true,
            .moviePicks = {{"Reel 1", "/a.mov"}},
            .movieFiles = {{"Reel 2", "/b.mov"}},
            .ptVideoWindow = PTVideoWindow::leave,
            .ptVideoMethod = PTVideoMethod::three};
}

// The value is JSON text, so a string needs its own quotes inside, and it must parse because the
// result is dereferenced at once. The record keeps its version, so no migration of old records
// takes part.
AppSettings decodedWith(std::string_view key, std::string_view value) {
    return AppSettings::decode(Json::parse(allChanged().encoded())->set(key, *Json::parse(value)).dump());
}

TEST(AppSettings, DefaultsAreStoredInTheirFixedForm) {
    testing::MemoryDefaults defaults;
    // The whole text is compared, so the order of the keys counts. A height of 1080 is written as
    // 720, and proxyFolder is left out while it is unset.
    AppSettings{.proxyHeight = 1080}.save(defaults);
    EXPECT_EQ(defaults.data("Quillmar.settings.v1"),
              R"({"placement":"front","rxEnabled":true,"spectraLayersEnabled":true,"acousticaEnabled":true,)"
              R"("proxyHeight":720,"showLabel":true,"closeOnSendBack":true,"movieStartAuto":true,"movieStarts":{},)"
              R"("handlesBorder":true,"shortcuts":{},"compositeView":"off","version":2,"driveVideoSync":false,)"
              R"("anotherAppInFront":"proToolsVideoBack","proToolsVideo":false,"menuBarCue":false,"moviePicks":{},)"
              R"("ptVideoWindow":"automatic","ptVideoMethod":1,"borderSize":"medium","movieFiles":{},)"
              R"("proxyPlace":"thisMac"})");
}

TEST(AppSettings, EveryFieldSurvivesSavingAndMerging) {
    testing::MemoryDefaults defaults;
    allChanged().save(defaults);
    EXPECT_EQ(AppSettings::load(defaults), allChanged());

    AppSettings live;
    // The first argument is the state the edit began from. Fields that differ from it are written
    // to live; from the defaults, that carries over the whole record.
    allChanged().changes({}, live);
    EXPECT_EQ(live, allChanged());
}

TEST(AppSettings, AnEditLeavesWhatChangedMeanwhile) {
    AppSettings live{.moviePicks = {{"Reel 1", "/a.mov"}}};
    // The edit's empty moviePicks equals its starting state, so the pick that live gained
    // meanwhile stays.
    AppSettings{.showLabel = false}.changes({}, live);
    EXPECT_EQ(live, (AppSettings{.showLabel = false, .moviePicks = {{"Reel 1", "/a.mov"}}}));
}

TEST(AppSettings, OlderRecordsMigrate) {
    // A record without a numeric version counts as old, and its acousticaEnabled is ignored: even
    // 7, which would otherwise spoil the record, does no harm, and showLabel is still read. The
    // old pictureOnlyWithEditor set to false becomes keepPicture unless anotherAppInFront holds a
    // readable value. A height of 360 is raised to 540, 541 falls back to the default, and a null
    // counts as absent.
    const std::pair<const char*, AppSettings> cases[] = {
        {R"({"acousticaEnabled":false})", {}},
        {R"({"acousticaEnabled":7,"version":"2","showLabel":false})", {.showLabel = false}},
        {R"({"acousticaEnabled":false,"version":3})", {.acousticaEnabled = false}},
        {R"({"pictureOnlyWithEditor":true})", {}},
        {R"({"pictureOnlyWithEditor":false,"anotherAppInFront":"?"})",
         {.anotherAppInFront = AnotherAppInFront::keepPicture}},
        {R"({"pictureOnlyWithEditor":false,"anotherAppInFront":"hideAllVideo"})",
         {.anotherAppInFront = AnotherAppInFront::hideAllVideo}},
        {R"({"proxyHeight":360,"placement":null,"unknown":1})", {.proxyHeight = 540}},
        {R"({"proxyHeight":541})", {}},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(AppSettings::decode(stored), expected) << stored;
}

TEST(AppSettings, DamageToTheRecordOrAStrictKeyGivesAllDefaults) {
    testing::MemoryDefaults defaults;
    defaults.set(AppSettings::key, allChanged().encoded());
    EXPECT_EQ(AppSettings::load(defaults), AppSettings{}) << "a text in place of data";

    // Empty text, JSON that is no object, and a record cut off in the middle.
    for (const std::string& stored : {std::string(), std::string("[]"), allChanged().encoded().substr(0, 200)})
        EXPECT_EQ(AppSettings::decode(stored), AppSettings{}) << stored;
    // For these keys one unreadable value discards the whole record, not just the setting. The
    // text is an unknown name for placement and the wrong type for the others.
    for (const char* key : {"placement", "rxEnabled", "spectraLayersEnabled", "acousticaEnabled", "proxyHeight",
                            "showLabel", "closeOnSendBack", "movieStartAuto", "handlesBorder"})
        EXPECT_EQ(decodedWith(key, R"("sideways")"), AppSettings{}) << key;
    // A number does not pass for a boolean.
    EXPECT_EQ(decodedWith("rxEnabled", "1"), AppSettings{});
}

TEST(AppSettings, DamageToAnotherKeyCostsOnlyThatSetting) {
    const Json standard = *Json::parse(AppSettings{}.encoded());
    // One bad entry costs the whole map: moviePicks loses the good "a" along with "b". The key
    // code 65536 is one more than 16 bits hold and would wrap to 0 if it were merely narrowed.
    const std::pair<const char*, const char*> cases[] = {
        {"borderSize", R"("huge")"},
        {"ptVideoMethod", "4"},
        {"ptVideoMethod", R"("2")"},
        {"menuBarCue", "1"},
        {"proxyFolder", "[]"},
        {"moviePicks", R"({"a":"/a.mov","b":2})"},
        {"shortcuts", R"({"bypass":{"keyCode":1,"modifiers":0,"key":"S"},"onOff":{"keyCode":1,"key":"S"}})"},
        {"shortcuts", R"({"bypass":{"keyCode":65536,"modifiers":0,"key":"S"}})"},
    };
    for (const auto& [key, value] : cases) {
        const AppSettings decoded = decodedWith(key, value);
        // Comparing the encoded key lets one loop serve fields of different types. The two checks
        // after it show that the neighbours kept their changed values.
        EXPECT_EQ((*Json::parse(decoded.encoded()))[key], standard[key]) << key << ": " << value;
        EXPECT_EQ(decoded.movieFiles, allChanged().movieFiles) << key;
        EXPECT_FALSE(decoded.rxEnabled) << key;
    }
}

TEST(AppSettings, ThePictureModeTurnedOnLastSurvives) {
    const AppSettings proTools{.proToolsVideo = true};
    const AppSettings videoSync{.driveVideoSync = true};
    // With both modes on, the one that was already on in the earlier settings is switched off and
    // its name returned. A second call finds a single mode on and returns nothing.
    AppSettings edited{.driveVideoSync = true, .proToolsVideo = true};
    EXPECT_EQ(edited.exclusiveVideo(proTools), "Pro Tools' video");
    EXPECT_EQ(edited, videoSync);
    EXPECT_FALSE(edited.exclusiveVideo(proTools));

    edited.proToolsVideo = true;
    EXPECT_EQ(edited.exclusiveVideo(videoSync), "Drive Non-Lethal Video Sync");
    EXPECT_EQ(edited, proTools);
}

TEST(AppSettings, AMovieStartsWhereTheBestSourceSays) {
    using Source = AppSettings::MovieStartSource;
    // With automatic on, the order is the track, the last seen start, then the movie's own. The
    // fourth row has a last seen start but no own one, and there the typed start wins. Its path
    // spells é as e plus a combining accent and still finds the entry. With automatic off only a
    // typed start counts, and without one 01:00:00:00 is assumed.
    const struct {
        bool automatic;
        AppSettings::MovieStartFacts facts;
        AppSettings::MovieStart expected;
    } cases[] = {
        {true, {"/é.mov", "own", "track", "seen"}, {"track", Source::proTools}},
        {true, {"/é.mov", "own", {}, "seen"}, {"seen", Source::lastSeen}},
        {true, {"/é.mov", "own"}, {"own", Source::movie}},
        {true, {"/e\u0301.mov", {}, {}, "seen"}, {"typed", Source::remembered}},
        {false, {"/é.mov", "own"}, {"typed", Source::remembered}},
        {false, {"/b.mov", "own"}, {"01:00:00:00", Source::assumed}},
    };
    for (const auto& [automatic, facts, expected] : cases) {
        const AppSettings settings{.movieStartAuto = automatic, .movieStarts = {{"/é.mov", "typed"}}};
        EXPECT_EQ(settings.movieStart(facts), expected) << expected.timecode;
    }
}

TEST(Shortcut, NeedsACommandingModifierAndANamedKey) {
    constexpr std::uint64_t capsLock = 0x10000;
    // The constructor drops the caps lock bit, so the same keys compare equal whether or not it is
    // on.
    const Shortcut all(40, 0x1E0000 | capsLock, "K");
    EXPECT_EQ(all.modifiers, 0x1E0000U);
    EXPECT_EQ(all.display(), "⌃⌥⇧⌘K");
    EXPECT_EQ(Shortcut(40, Shortcut::control | Shortcut::shift, "K").carbonModifiers(), 0x1200U);
    EXPECT_TRUE(all.isValid());
    // Shift alone only makes a capital letter, so it cannot carry a shortcut.
    EXPECT_FALSE(Shortcut(0, Shortcut::shift, "A").isValid());
    EXPECT_FALSE(Shortcut(0, Shortcut::command, "").isValid());
    EXPECT_TRUE(Shortcut(53, Shortcut::shift, "Esc").isCancel());
    EXPECT_FALSE(Shortcut(53, Shortcut::option, "Esc").isCancel());

    // 1114112 is 0x110000, command plus caps lock. Unlike the constructor, reading a stored
    // shortcut keeps the extra bit, so the text comes back unchanged.
    const std::string stored = R"({"keyCode":0,"modifiers":1114112,"key":"A"})";
    EXPECT_EQ(Shortcut::fromJson(*Json::parse(stored))->toJson().dump(), stored);
}

TEST(Shortcut, KeysHaveANameAndAMenuCharacter) {
    // Special keys are named by their code, whatever was typed: 53 is Esc even with "x". Other
    // keys take the typed character in capitals, but a control or private-use character gives no
    // name. "ß" becomes "SS", which is two characters and so has no menu character.
    const struct {
        std::uint16_t keyCode;
        const char* typed;
        const char* name;
        std::optional<std::string> menuKey;
    } cases[] = {
        {0, "a", "A", "a"},       {41, "ö", "Ö", "ö"},     {53, "x", "Esc", "\x1b"}, {96, "", "F5", "\uF708"},
        {126, "", "↑", "\uF700"}, {105, "\uF710", "", {}}, {76, "\x03", "", {}},     {27, "ß", "SS", {}},
    };
    // Menu characters for function keys run on from F1 at U+F704, so F5 is U+F708 and F12 is
    // U+F70F. Numbers outside 1 to 12 have none.
    for (const auto& [keyCode, typed, name, menuKey] : cases) {
        EXPECT_EQ(Shortcut::keyName(keyCode, typed), name);
        EXPECT_EQ(Shortcut(keyCode, Shortcut::command, name).menuKey(), menuKey) << name;
    }
    // Stored keys need not be the names given today.
    for (const auto& [key, menuKey] : std::initializer_list<std::pair<const char*, std::optional<std::string>>>{
             {"F05", "\uF708"}, {"F12", "\uF70F"}, {"F13", {}}, {"F0", {}}, {"F", "f"}, {"F5 ", {}}})
        EXPECT_EQ(Shortcut(0, Shortcut::command, key).menuKey(), menuKey) << key;
}

} // namespace
} // namespace qm
