/*
 * Decides during a follow whether the picture shows or steps aside, by which application is in
 * front. Each switch is sorted into a kind and handed to the front watch, which answers at once or
 * asks for a wait; an applied change is told to the picture, logged, and followed by a visibility
 * update. A second path brings the picture's window to the desktop where the editor is, after the
 * editor comes forward or the desktop changes. start() begins a follow by clearing what the last
 * one left.
 */
#include "Quillmar/engine/picture/FrontAppFollower.h"

#include "QMCore/model/OneDesktop.h"
#include "QMPlatform/model/WindowList.h"

#include <fmt/core.h>

namespace qm {
namespace {

using Front = FrontAppWatch::Front;

/// Seconds for the windows to arrive on a new desktop.
constexpr double desktopSettles = 0.3;

std::optional<std::string> unlessEmpty(const std::string& text) {
    return text.empty() ? std::nullopt : std::optional(text);
}

} // namespace

FrontAppFollower::FrontAppFollower(const EngineContext& context, const PicturePresenter::Parts& parts,
                                   PicturePresenter& picture, EditorProcess editorProcess)
    : context(context), window(parts.window), content(parts.content), modes(parts.modes), picture(picture),
      editorProcess(std::move(editorProcess)) {}

void FrontAppFollower::start(EditorKind editor) {
    reset();
    const auto application = context.workspace.frontApplication();
    // With no front application the watch starts as if the editor were in front. The use of
    // `application` further down relies on this: it is reached only when the picture has to step
    // aside.
    frontWatch.start(application ? frontKind(*application, editor) : Front::editor);
    tellPicture();
    if (!pictureAside(frontChoice, frontWatch.away()))
        return;
    frontName = unlessEmpty(application->name);
    context.log(fmt::format("PICTURE · waits for {} to come to the front ({} is in front)", rawValue(editor),
                            frontName.value_or("another app")));
}

void FrontAppFollower::reset() {
    frontWatch = {};
    // Stops a wait from an earlier follow, which would otherwise apply its old editor to the new
    // one.
    frontHold.cancel();
    frontName.reset();
    frontChoice = context.settings.anotherAppInFront;
    tellPicture();
}

void FrontAppFollower::frontChanged(const host::RunningApplication& application) {
    const auto editor = context.status.followedEditor();
    if (!editor)
        return;
    const Front kind = frontKind(application, *editor);
    if (kind == Front::editor)
        followEditorDesktop(fmt::format("{} came to the front", rawValue(*editor)));
    // Our own windows and the editor leave the name alone, so a later line still names the app
    // that made the picture step aside. An app without a name goes by its bundle identifier.
    if (kind == Front::proTools || kind == Front::other)
        frontName = unlessEmpty(application.name.empty() ? application.bundleID : application.name);
    // The setting is read again at each switch, but not when we come to the front ourselves: a
    // choice changed in our own window takes effect once the user moves on to another app.
    const bool choiceChanged = kind != Front::ours && frontChoice != context.settings.anotherAppInFront;
    if (choiceChanged) {
        frontChoice = context.settings.anotherAppInFront;
        context.log(fmt::format("PICTURE · when you switch to another app: {}, from now", title(frontChoice)));
    }
    const double now = context.clock.uptime();
    // note() stands first so that it runs in every case; after `||` it would be skipped whenever
    // the choice had changed, and the watch would miss this switch.
    if (frontWatch.note(kind, now) || choiceChanged)
        frontApplied(*editor);
    // Each switch replaces the wait of the one before, so quick switching leaves at most one check
    // pending.
    frontHold.cancel();
    if (const auto wait = frontWatch.due(now))
        frontHold = context.mainQueue().after(*wait, [this, editor] {
            // The watch is asked again when the wait is over, and nothing is applied unless it
            // confirms the change.
            if (frontWatch.check(context.clock.uptime()))
                frontApplied(*editor);
        });
}

void FrontAppFollower::desktopChanged() {
    // Waits for the windows to settle, since a look at once could still find the old desktop's. No
    // timer is kept to cancel, so the lifetime guard covers this object going away meanwhile.
    if (context.status.isFollowing())
        context.mainQueue().postAfter(desktopSettles,
                                      lifetime.guard([this] { followEditorDesktop("the desktop changed"); }));
}

Front FrontAppFollower::frontKind(const host::RunningApplication& application, EditorKind editor) const {
    // The editor's process is asked for on each call, as it may become known only after the follow
    // has begun.
    return FrontAppWatch::front({.pid = application.pid,
                                 .bundleID = application.bundleID,
                                 .ourPID = context.system.ownProcess(),
                                 .editor = editor,
                                 .editorPID = editorProcess()});
}

void FrontAppFollower::frontApplied(EditorKind editor) {
    // The picture is told before the line is written, and its visibility is updated last. With
    // keepPicture only the line is left out.
    tellPicture();
    if (frontChoice != AnotherAppInFront::keepPicture)
        context.log(appliedLine(editor));
    picture.pictureVisibilityChanged();
}

std::string FrontAppFollower::appliedLine(EditorKind editor) const {
    const std::string_view name = rawValue(editor);
    // With nobody else in front the line says "back" only if the picture has been presented;
    // before that it promises it for when it is ready.
    if (!frontWatch.away())
        return picture.presented() ? fmt::format("PICTURE · back · {} is in front again", name)
                                   : fmt::format("PICTURE · {} is in front · the picture shows once it is ready", name);
    if (frontWatch.away() == FrontAppWatch::Away::proTools)
        return fmt::format("PICTURE · steps aside · Pro Tools is in front{} · its video window is the video", remark());
    return fmt::format("PICTURE · steps aside · {} is in front{} · {}", frontName.value_or("another app"), remark(),
                       frontChoice == AnotherAppInFront::hideAllVideo
                           ? fmt::format("no video until {} or Pro Tools is in front (Hide all video)", name)
                           : "Pro Tools' video window back, as without Quillmar");
}

// Says why stepping aside changes little or nothing on screen. The first match wins, so with
// Bypass on and the picture not ready yet, only Bypass is named. Empty when none of these applies.
std::string_view FrontAppFollower::remark() const {
    if (context.status.bypassed())
        return " (Bypass is on: nothing changes, nothing pressed)";
    if (modes.videoSync.isDriving())
        return " (Video Sync is driven: nothing changes, nothing pressed)";
    if (modes.proToolsVideo.isDriving())
        return " (Pro Tools' video is on: its window behaves as without Quillmar)";
    if (context.status.hidden())
        return " (hidden by you anyway)";
    return content.isReady() ? "" : " (not shown yet)";
}

void FrontAppFollower::followEditorDesktop(const std::string& why) {
    const auto pid = editorProcess();
    // A window that is on every desktop needs no move, and without a running editor there is no
    // desktop to follow.
    if (window.everyDesktop() || !picture.pictureShowable() || !pid || !context.workspace.application(*pid))
        return;
    // The screen is found by the window's center. Its frame is flipped with the first screen's
    // height, to count from the top as the editor's window frames do; off all screens, it stays
    // absent.
    const auto screen = context.desktop.screenAt(window.frame().center());
    const OneDesktop::Situation situation{
        .shown = window.isVisible(),
        .onScreenHere = window.onScreenHere(),
        .editorFront = context.workspace.isActive(*pid),
        .separateSpaces = context.desktop.screensHaveSeparateSpaces(),
        .editorWindows = WindowList::onScreen(context.desktop, *pid),
        .pictureScreen =
            screen ? std::optional(flipped(screen->frame, context.desktop.firstScreenHeight())) : std::nullopt};
    if (!OneDesktop::bringHere(situation))
        return;
    window.bringToThisDesktop();
    context.log(fmt::format("WINDOW · the picture comes to this desktop · {} · {}'s window is {}", why,
                            rawValue(*context.status.followedEditor()),
                            situation.separateSpaces ? "on its screen" : "on screen"));
    picture.checkWindowsSoon();
}

} // namespace qm
