/*
 * Joins one player to the floating panel that shows its picture. Playback commands go straight to
 * the player, while most of the panel's settings are stored in fields and handed over together by
 * applySettings(), so they can be given before there is a panel. show() makes the panel if need
 * be, places it and reveals it; conceal() takes it off the screen but keeps it. What the user does
 * to the picture is left to the mover and the controls that are made with the panel.
 */
#include "QMPlatform/follow/FollowPlayerWindow.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Variant.h"
#include "QMPlatform/follow/PictureControls.h"
#include "QMPlatform/follow/PictureView.h"

#include <fmt/core.h>

namespace qm {
namespace {

// A domain "X" with code 5 and posix error 2 reads "X 5 · error 2". Without a domain the code is
// left out as well, but a posix error is still added.
std::string reasonOf(const host::MediaError& error) {
    const std::string reason =
        error.domain.empty() ? "no reason given" : fmt::format("{} {}", error.domain, error.code);
    return error.posix ? fmt::format("{} · error {}", reason, *error.posix) : reason;
}

} // namespace

// Declaration order matters here: the mover refers to the view, and the controls to both, so the
// view must be built first and destroyed last.
struct FollowPlayerWindow::Window {
    PictureView view;
    PictureMover mover;
    PictureControls controls;

    Window(const WindowServices& services, const PictureWindow& owner, host::Player& player,
           PictureControls::Items items)
        : view(services, player), mover(services, owner, view, player),
          controls(services, view, mover, std::move(items)) {}
};

FollowPlayerWindow::FollowPlayerWindow(const WindowServices& services, host::Player& player)
    : services(services), player(player) {
    player.setWatched(false);
    // A picture can arrive before the panel is made, so the test belongs inside the callback.
    player.onPicture = lifetime.guard([this] {
        if (window)
            window->view.showPicture();
    });
}

FollowPlayerWindow::~FollowPlayerWindow() {
    player.unload();
}

void FollowPlayerWindow::load(const Path& movie) {
    // movie_ is set before the outcome is known and stays set after a failure, so the same path is
    // loaded again only after unload() or another movie.
    if (movie_ == movie)
        return;
    movie_ = movie;
    // The path is captured by value, so that a late failure names the movie it belongs to and not
    // the one loaded since.
    player.load(movie, lifetime.guard([this, movie](const host::MediaError& error) {
        if (onLoadFailed)
            onLoadFailed(movie, reasonOf(error));
    }));
    pictureChanged();
}

void FollowPlayerWindow::unload() {
    player.setRate(0);
    player.unload();
    movie_.reset();
    pictureChanged();
}

void FollowPlayerWindow::apply(const PlayerCommands& commands) {
    for (const PlayerCommand& command : commands)
        match(
            command, [&](const SeekCommand& order) { seek(order.to); },
            [&](SetRateCommand order) { player.setRate(order.rate); },
            [&](BlankCommand order) {
                // Blanking leaves the player alone. It is combined with covered_ in
                // applySettings(), so the picture comes back only when neither asks for it to be
                // hidden.
                blanked = order.blank;
                applySettings();
            },
            [&](PlayCommand) { player.setRate(1); }, [&](PauseCommand) { player.setRate(0); });
}

void FollowPlayerWindow::seek(double to) {
    // A target of -0.5 is sought as 0. What is reported at the end is the clock's uptime when the
    // callback runs, not the position in the movie.
    player.seek(atLeast(to, 0), lifetime.guard([this] {
        if (onSeekFinished)
            onSeekFinished(services.clock.uptime());
    }));
}

void FollowPlayerWindow::pictureChanged() {
    if (window)
        window->view.update();
}

void FollowPlayerWindow::show(const BottomLeftRect& frame, VideoPlacement newPlacement) {
    if (!window)
        makeWindow();
    // Placed before it is revealed, so that the panel does not appear at its old place first.
    window->mover.place(frame);
    reveal(newPlacement);
}

void FollowPlayerWindow::makeWindow() {
    window = std::make_unique<Window>(
        services, *this, player,
        PictureControls::Items{.barItems = [this] { return barItems(); }, .sizeMenu = [this] { return sizeMenu(); }});
    // A notice set while there was no panel is only in noticeText_, and applySettings() does not
    // pass it on.
    window->view.setNotice(noticeText_);
}

void FollowPlayerWindow::reveal(VideoPlacement newPlacement) {
    if (!window)
        return;
    // This arranges the panel, which gives it the window number that orderFront() needs, and
    // applies whatever was set before the panel existed.
    setPlacement(newPlacement);
    window->view.orderFront();
}

void FollowPlayerWindow::hide() {
    // Unlike conceal(), which leaves the player's rate as it is.
    player.setRate(0);
    conceal();
}

void FollowPlayerWindow::conceal() {
    if (!window)
        return;
    // A drag or settle timer left over could otherwise still act on the panel if it were shown
    // again at once.
    window->mover.cancel();
    window->controls.showControls(false);
    window->view.hide();
}

void FollowPlayerWindow::bringToThisDesktop() {
    if (isVisible())
        window->view.orderFront();
}

bool FollowPlayerWindow::isVisible() const {
    return window && window->view.isVisible();
}

bool FollowPlayerWindow::onScreenHere() const {
    return window && window->view.isOnScreen();
}

BottomLeftRect FollowPlayerWindow::frame() const {
    return window ? window->view.frame() : BottomLeftRect{};
}

bool FollowPlayerWindow::userMovePending() const {
    return window && window->mover.isSettling();
}

/// Each of these does nothing when it would change nothing.
void FollowPlayerWindow::applySettings() {
    if (!window)
        return;
    PictureView& view = window->view;
    view.arrange(level(placement), collectionBehavior(everyDesktop_));
    view.setBorder(border_);
    view.label.setVisible(labelShown_);
    // Two independent reasons to hide the picture; either is enough.
    view.setPictureHidden(blanked || covered_);
}

void FollowPlayerWindow::setPlacement(VideoPlacement newPlacement) {
    placement = newPlacement;
    applySettings();
}

void FollowPlayerWindow::setEveryDesktop(bool everyDesktop) {
    everyDesktop_ = everyDesktop;
    applySettings();
}

void FollowPlayerWindow::setBorder(double border) {
    border_ = border;
    applySettings();
}

void FollowPlayerWindow::setLabelShown(bool shown) {
    labelShown_ = shown;
    applySettings();
}

void FollowPlayerWindow::setCovered(bool covered) {
    covered_ = covered;
    applySettings();
}

void FollowPlayerWindow::setBorderColor(BorderColor color) {
    // Unlike the border's width, the colour is not kept here: without a panel the call has no
    // effect.
    if (window)
        window->view.setBorderColor(color);
}

void FollowPlayerWindow::setLabel(const std::string& text) {
    if (window)
        window->view.setLabel(text);
}

void FollowPlayerWindow::setNotice(const std::optional<std::string>& text) {
    // The exchange runs before the test for a panel, so the text is stored either way, and the
    // view hears only of a real change.
    if (std::exchange(noticeText_, text) != text && window)
        window->view.setNotice(text);
}

std::vector<ActionItem> FollowPlayerWindow::sizeMenu() {
    return sizeItems(
        {"Half Size", "Normal Size", "Double Size", "Fill This Screen", "Back Over Pro Tools' Video Window"});
}

std::vector<ActionItem> FollowPlayerWindow::barItems() {
    return sizeItems({"Half", "Normal", "Double", "Fill Screen", "Over Pro Tools' Video"});
}

// The first four titles belong to the sizes in the order of the loop, the fifth to the way back to
// the anchor. Both callers must keep to that order.
std::vector<ActionItem> FollowPlayerWindow::sizeItems(const std::array<const char*, 5>& titles) {
    using enum PictureGeometry::Size;
    std::vector<ActionItem> items;
    for (const PictureGeometry::Size size : {half, normal, doubled, fillScreen})
        items.push_back({.title = titles.at(items.size()), .run = lifetime.guard([this, size] {
                             if (window)
                                 window->mover.applySize(size);
                         })});
    items.push_back({.title = titles.back(),
                     .enabled = anchor.has_value(),
                     .run = lifetime.guard([this] {
                         if (window)
                             window->mover.backOverAnchor();
                     }),
                     .followsSeparator = true});
    return items;
}

} // namespace qm
