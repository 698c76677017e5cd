/*
 * Builds the section for Pro Tools' video: a status row, a note on displays, the playback method
 * and the handling of the video window. Titles and lines are put together at each redraw from what
 * the engine's mode object reports and from the current settings, while the long explanations are
 * fixed texts. When the window row appears, the engine is asked to read the video card, since that
 * row's line depends on the card read last. The label functions keep references into the engine,
 * which must outlive the items.
 */
#include "QMCore/support/Regex.h"
#include "QMCore/video/ProToolsVideo.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/settings/SettingsSections.h"

#include <fmt/core.h>

namespace qm::SettingsSections {
namespace {

constexpr const char* statusInfo =
    "After you send from Pro Tools to your audio editor (RX, SpectraLayers or Acoustica), Pro Tools' own video window "
    "shows the picture at your audio editor's playhead. No proxy is made, so any movie Pro Tools plays works.\n\n"
    "Only the picture in Pro Tools' video window moves. Your Pro Tools session, its timeline and its playhead are "
    "never touched, and while you work in Pro Tools itself, its video window is all Pro Tools'.\n\n"
    "Pro Tools doesn't let other apps play its video in sync, so Quillmar steps Pro Tools' picture along with your "
    "audio editor as closely as it can. That's why this mode is best effort.\n\n"
    "How it plays depends on your Mac, your screen, your session's frame rate and your Pro Tools version. It plays "
    "best at 29.97 and 30. At 23.976, 24 and 25, it's looser than Pro Tools' own playback: try the three methods "
    "below. For playback that's always smooth, use the Quillmar proxy.\n\n"
    "Screen recording (OBS, Loom, screen sharing, apps that watch your screen) can make it stutter.\n\n"
    "Stops and clicks land on the exact frame. Click in Pro Tools and its video window goes back to Pro Tools' own "
    "playhead; your next move in your audio editor takes it again. When the send ends, the window goes back to Pro "
    "Tools' playhead. If you close Pro Tools' video window during a send, it stays closed until the send ends.\n\n"
    "With a video card (Blackmagic, AJA), the picture also goes to the card's screen, so the window can stay closed: "
    "see Pro Tools' video window below.\n\n"
    "\"When you switch to another app\" doesn't apply: Pro Tools' window behaves as without Quillmar.";

// Speaks of the methods by number, so it has to agree with the numbers and the default of the
// picker beside it.
constexpr const char* playbackInfo = "Each method moves the picture in Pro Tools' video window a different way. Only "
                                     "the picture moves: Pro Tools' playhead never does. Which looks best depends on "
                                     "your Mac, your screen and your footage. Method 1 is the default.\n\n"
                                     "Method 3 is only for 23.976, 24 and 25 sessions.\n\n"
                                     "A change takes effect at the next send.";

// Explains the choices of the window pop-up one by one; a choice that is added or renamed there
// needs its paragraph changed here.
constexpr const char* windowInfo =
    "What Quillmar does with Pro Tools' video window when a send starts.\n\n"
    "Automatic: if Pro Tools sends its picture to a video card (Blackmagic, AJA), the window is left as it is, open or "
    "closed, and the card's screen shows the picture. With no card, a closed window is opened, or there would be no "
    "picture anywhere. Quillmar reads which card Pro Tools uses from Pro Tools' own video log.\n\n"
    "Open it: a closed window is always opened at a send.\n\n"
    "A window Quillmar opened closes again when the send ends (not at Bypass). One you opened yourself stays open.\n\n"
    "Leave it as it is: Quillmar never opens it. Window → Video in Pro Tools opens it.";

/// Without the method, which the picker below it shows.
std::string statusTitle(const ProToolsVideoMode& mode) {
    // Static, so the pattern is compiled on the first call and not at each redraw. It takes out a
    // comma, a space, the word and one digit: "Playing, Method 2" becomes "Playing". A two-digit
    // number would leave its second digit behind.
    static const Regex method(R"(, Method \d)");
    // No line from the engine means there is nothing to report, and the title says what a send
    // will do.
    const std::optional<std::string> line = mode.proToolsVideoLine();
    if (!line)
        return "During a send, Pro Tools' video window follows your audio editor.";
    return method.replaceAll(*line, [](const RegexMatch&) { return std::string(); });
}

// The note is a phrase without a full stop, as one is added here: "best at 30" gives "Here: best
// at 30." The last sentence goes on a line of its own.
std::string playbackLine(PTVideoMethod method, const std::optional<std::string>& note) {
    return fmt::format("{} {}\nTakes effect at the next send.", summary(method),
                       note ? "Here: " + *note + "." : "All three land on the exact frame when you stop.");
}

} // namespace

Form::Item proToolsVideo(SettingsView& view) {
    FollowEngine& engine = view.services.engine;
    const ProToolsVideoMode& mode = engine.modes().proToolsVideo;
    // The title varies with the playback state, so `subject` supplies a steady name for the row.
    const auto status = [&mode] {
        return Titled{
            .title = statusTitle(mode), .line = "Best effort.", .info = statusInfo, .subject = "Pro Tools' video"};
    };
    // The method comes from the view's settings, so the line changes with the picker at the next
    // redraw, even though the engine takes the method up at the next send.
    const auto playback = [&view, &mode] {
        return Titled{.title = "Playback",
                      .line = playbackLine(view.settings().ptVideoMethod, mode.ptVideoMethodNote()),
                      .info = playbackInfo};
    };
    // Live, because both the setting and the card that was read can change while the page is open.
    const auto window = [&engine] {
        return Titled{.title = "Pro Tools' video window", .line = videoWindowLine(engine), .info = windowInfo};
    };
    return Form::section(
        "Pro Tools' video",
        {Form::row(status),
         Form::caption(
             Form::Caption{"For the smoothest playback, use a display at 60 Hz or higher (100 Hz or more is best)."}),
         Form::row(playback, Form::segments(view.bind(&AppSettings::ptVideoMethod), allPTVideoMethods)),
         Form::onAppear([&engine] { engine.readCard(); },
                        Form::row(window, Form::popUp(view.bind(&AppSettings::ptVideoWindow), allPTVideoWindows)))});
}

// Takes the choice from the engine's settings, so it can be called without a view. The words must
// come without a capital or a full stop; both are added here.
std::string videoWindowLine(const FollowEngine& engine) {
    return capitalized(
               ProToolsVideo::windowWords(engine.settings().ptVideoWindow, engine.modes().proToolsVideo.lastCard())) +
           ".";
}

} // namespace qm::SettingsSections
