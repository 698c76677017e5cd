/*
 * Puts the Picture page together: the choice of what shows the picture, the sections that belong
 * to that choice, and the settings for a send. The choice isn't stored as one value but worked out
 * by mode() from two flags in the settings, and choose() writes those flags back. The sections for
 * all modes are built once, and conditions read at redraw show those of the current mode. A mode
 * can be chosen and still blocked, in which case the page keeps its sections and inUseLine says
 * what is shown instead.
 */
#include "QMCore/support/Collections.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/settings/SettingsSections.h"
#include "Quillmar/shell/CueStyle.h"

#include <fmt/core.h>

namespace qm::SettingsSections {
namespace {

// The order counts: inUseLine picks its words by position, so its array has to follow these
// values.
enum class PictureMode { proxy, proToolsVideo, videoSync };
constexpr std::array allPictureModes{PictureMode::proxy, PictureMode::proToolsVideo, PictureMode::videoSync};

// Pro Tools' video wins when both flags are set; with neither set, the mode is the proxy.
PictureMode mode(const SettingsView& view) {
    if (view.settings().proToolsVideo)
        return PictureMode::proToolsVideo;
    return view.settings().driveVideoSync ? PictureMode::videoSync : PictureMode::proxy;
}

// The reason why Pro Tools' video can't be used now, or nothing if it can. It is a phrase without
// a capital or a full stop, since callers build it into sentences.
std::optional<std::string> proToolsVideoBlock(const SettingsView& view) {
    return view.services.engine.modes().proToolsVideo.proToolsVideoBlock();
}

/// When one outside player is turned on, the engine turns the other off.
void choose(SettingsView& view, PictureMode chosen) {
    // The proxy is the absence of both players, so it clears both flags, while the others set just
    // their own. The block is asked for again here, so a pick of Pro Tools' video that has become
    // blocked since the button was drawn changes nothing.
    view.edit([&](AppSettings& s) {
        if (chosen == PictureMode::proxy)
            s.proToolsVideo = s.driveVideoSync = false;
        else if (chosen == PictureMode::videoSync)
            s.driveVideoSync = true;
        else if (!proToolsVideoBlock(view))
            s.proToolsVideo = true;
    });
}

Form::RadioRow modeRow(const SettingsView& view, PictureMode row) {
    if (row == PictureMode::proxy)
        return {"Quillmar proxy", "Always smooth. A proxy is made once per movie."};
    if (row == PictureMode::videoSync)
        return {"Video Sync", "Drives Non-Lethal Video Sync."};
    // A block replaces the usual detail and disables the button. A block of "isn't open" would
    // read "Isn't open." here and "Pro Tools' video isn't open." in inUseLine.
    const std::optional<std::string> block = proToolsVideoBlock(view);
    return {.name = "Pro Tools' video",
            .detail = block ? capitalized(*block) + "."
                            : "Pro Tools' own window, no proxy. Best effort: playback can stutter.",
            .enabled = !block};
}

std::string inUseLine(const SettingsView& view) {
    // Checked before mode(), which looks at the flags alone and would still name Pro Tools' video
    // while the proxy stands in for it.
    if (const auto block = proToolsVideoBlock(view); block && view.settings().proToolsVideo)
        return fmt::format("In use: the Quillmar proxy. Pro Tools' video {}.", *block);
    // Outside a send the choice is only a plan: with Video Sync chosen, the line reads "In use:
    // Video Sync, from the next send."
    return fmt::format("In use: {}{}.",
                       rowOf(std::array{"the Quillmar proxy", "Pro Tools' video", "Video Sync"}, mode(view)),
                       view.services.engine.isFollowing() ? "" : ", from the next send");
}

// The functions copy `row`, as they run long after the loop over the modes has ended; the view is
// held by reference.
Form::Item modePicker(SettingsView& view) {
    const auto radioButton = [&view](PictureMode row) {
        return Form::radioButton([&view, row] { return modeRow(view, row); },
                                 [&view, row] { return mode(view) == row; }, [&view, row] { choose(view, row); });
    };
    return Form::section("Show picture with", {Form::column(mapped(allPictureModes, radioButton), 2),
                                               Form::caption([&view] { return Form::Caption{inUseLine(view)}; })});
}

// The title is the live status line when the engine has one, and otherwise a sentence on what will
// happen. As the title changes, `subject` gives the row a fixed name.
Form::Item videoSync(SettingsView& view) {
    const auto status = [&engine = view.services.engine] {
        return Titled{.title = engine.modes().videoSync.videoSyncLine().value_or(
                          "During a send, Non-Lethal Video Sync follows your audio editor."),
                      .info = "During a send, Video Sync follows your audio editor's playhead (RX, SpectraLayers or "
                              "Acoustica) and Quillmar's own picture steps aside.\n\n"
                              "It uses the MIDI sync you already have set up between Pro Tools and Video Sync (Sync "
                              "Source: Pro Tools, Sync Method: MIDI). Nothing is sent to Pro Tools.\n\n"
                              "If Video Sync isn't open, the picture shows here as usual.",
                      .subject = "Non-Lethal Video Sync"};
    };
    return Form::section("Non-Lethal Video Sync", {Form::row(status)});
}

Form::Item sendBack(SettingsView& view) {
    return Form::row(Titled{"When you send back"},
                     Form::popUp(view.bind(&AppSettings::closeOnSendBack),
                                 {{"Close the picture", true}, {"Keep it until the next send", false}}));
}

Form::Item cue(SettingsView& view) {
    return Form::row(
        Titled{.title = "Handle cue in the menu bar",
               .line = "Green in the clip, red in the handles.",
               .info = "During a send the menu bar icon shows green in the clip and red in the handles, and goes back "
                       "to plain outside the clip. Works with the proxy, Video Sync and Pro Tools' video.\n\n"
                       "Outline: a thin colored ring around the icon, which keeps its usual color. Tinted icon: the "
                       "whole icon turns green or red."},
        Form::toggle(view.bind(&AppSettings::menuBarCue)));
}

// The style is kept in the user defaults under cueStyleKey, not in AppSettings, so the binding is
// written by hand instead of coming from view.bind. It is stored as the style's raw value.
Form::Item cueStyle(UserDefaults& defaults) {
    const Binding<CueStyle> stored{
        [&defaults] { return storedCueStyle(defaults); },
        [&defaults](CueStyle style) { defaults.set(cueStyleKey, std::string(rawValue(style))); }};
    return Form::row(Titled{"Cue style"},
                     Form::popUp(stored, {{"Tinted icon", CueStyle::tinted}, {"Outline", CueStyle::outline}}));
}

// Closing the picture isn't offered while Pro Tools' video is the mode, and the cue's style shows
// only while the cue is on.
Form::Item duringASend(SettingsView& view) {
    return Form::section(
        "During a send",
        {Form::shownWhen([&view] { return mode(view) != PictureMode::proToolsVideo; }, sendBack(view)), cue(view),
         Form::shownWhen([&view] { return view.settings().menuBarCue; }, cueStyle(view.services.defaults))});
}

} // namespace

Form::Item picture(SettingsView& view) {
    // `wanted` is copied because the condition is asked at redraw, after this call has returned.
    const auto onlyIn = [&view](PictureMode wanted, Form::Item item) {
        return Form::shownWhen([&view, wanted] { return mode(view) == wanted; }, std::move(item));
    };
    return Form::sections({modePicker(view),
                           onlyIn(PictureMode::proxy, Form::sections({movie(view), onScreen(view), proxy(view)})),
                           onlyIn(PictureMode::proToolsVideo, proToolsVideo(view)),
                           onlyIn(PictureMode::videoSync, videoSync(view)), duringASend(view)});
}

} // namespace qm::SettingsSections
