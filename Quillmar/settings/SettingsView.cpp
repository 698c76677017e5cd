/*
 * Carries settings between one page's controls and the engine, and keeps the page's fixed size in
 * step with what it shows. A control's change goes through edit(), which alters the working copy,
 * hands the engine the difference and redraws. Reports from the engine go through engineChanged(),
 * which compares a text of the shown facts with the last one and redraws on a difference. Both
 * ways end in redraw(), which refreshes the form before setting the size.
 */
#include "Quillmar/settings/SettingsView.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Variant.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/settings/SettingsSections.h"

#include <QBoxLayout>
#include <QScreen>
#include <QScrollBar>

#include <fmt/core.h>

namespace qm {
namespace {

constexpr int sideMargin = 16;
constexpr int endMargin = 12;
/// What the window needs on the screen besides its page: the title bar and the tabs.
constexpr int roomAroundPage = 110;

std::string flagText(bool flag) {
    return flag ? "true" : "false";
}

// A different folder or error number has to change the signature too, so both are in the text:
// folder /Volumes/A with error 13 gives "cantWrite /Volumes/A 13". No fallback gives an empty
// text.
std::string fallbackText(const std::optional<ProxyHome::Fallback>& fallback) {
    if (!fallback)
        return {};
    return match(
        *fallback,
        [](const ProxyHome::CantWrite& failed) {
            return fmt::format("cantWrite {} {}", failed.folder.string(), failed.errorNumber);
        },
        [](ProxyHome::NoSession) { return std::string("noSession"); },
        [](ProxyHome::NoFolder) { return std::string("noFolder"); });
}

} // namespace

// The form is declared after the other members, so services, page and s are already set when
// body() passes *this to the section builders.
SettingsView::SettingsView(const SettingsServices& services, SettingsPage page)
    : services(services), page(page), s(services.engine.settings()), form(body()) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    // The scroll bar always takes its strip at the right, so the right margin gives up that width:
    // with a bar of 12 it is 4, and both sides still look 16 wide.
    layout->setContentsMargins(sideMargin, endMargin, sideMargin - verticalScrollBar()->sizeHint().width(), endMargin);
    layout->setSpacing(0);
    layout->addWidget(form.widget);
    layout->addStretch(1);
    setWidget(content);
    setWidgetResizable(true);
    setFrameShape(NoFrame);
    setFocusPolicy(Qt::ClickFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // So that the form is equally wide whether it scrolls or not.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The proxies aren't counted here; cache() stays empty until showEvent().
    redraw();
}

void SettingsView::edit(const std::function<void(AppSettings&)>& change) {
    // Taken before the change runs, because comparing it with s afterwards is what tells the
    // edited fields from the rest.
    const AppSettings applied = s;
    change(s);
    if (s != applied) {
        services.engine.update([&](AppSettings& record) { s.changes(applied, record); });
        // The engine keeps these two exclusive.
        s.driveVideoSync = services.engine.settings().driveVideoSync;
        s.proToolsVideo = services.engine.settings().proToolsVideo;
    }
    // Also done when nothing changed, so that a control goes back to the value that is in force.
    redraw();
}

void SettingsView::refreshCache() {
    cache_ = services.engine.proxyFlow().shelf.cacheLine();
    redraw();
}

void SettingsView::redraw() {
    form.refresh();
    // Edits can change the page's height, so it is worked out again here. With 800 available, a
    // page of 720 gets 690 and scrolls.
    setFixedSize(pageWidth, std::min(pageHeight(), screen()->availableGeometry().height() - roomAroundPage));
}

// The new text is stored in the same step as the comparison, so a repeated report with equal facts
// costs no redraw and no listing of folders.
void SettingsView::engineChanged() {
    const std::string now = signature(services.engine);
    if (std::exchange(shown, now) != now)
        refreshCache();
}

// Missing values become empty text. A fact that a page starts to show must be added here, or the
// page stays stale when the engine changes it.
std::string SettingsView::signature(const FollowEngine& engine) {
    const MovieInUse& movie = engine.movieInUse();
    const ProxyFlow& proxy = engine.proxyFlow();
    const ProToolsVideoMode& proToolsVideo = engine.modes().proToolsVideo;
    const AppSettings::MovieStart start = engine.movieStart().movieStartChoice();
    const std::optional<MovieSource> source = movie.movieSource();
    const std::size_t linked = engine.session().linkedMovies().size();
    return join({flagText(!engine.isOff()),
                 movie.chosenFile().value_or(""),
                 flagText(movie.canChooseMovieFile()),
                 std::string(rawValue(engine.settings().proxyPlace)),
                 fallbackText(proxy.place.proxyFallback()),
                 proxy.proxyElsewhereNote().value_or(""),
                 std::to_string(proxy.proxyRevision()),
                 movie.movie().value_or(Path()).string(),
                 flagText(!movie.chosenFile() && linked >= 2 && engine.session().trackPick().byTrack),
                 engine.movieStart().lastSeenText().value_or(""),
                 start.timecode,
                 std::string(MovieStart::words(start.source)),
                 engine.movieStart().startReason().value_or(""),
                 movie.movieInfo().value_or(MovieInfo()).timecode.value_or(""),
                 proxy.proxyLine(),
                 engine.modes().videoSync.videoSyncLine().value_or(""),
                 proToolsVideo.proToolsVideoLine().value_or(""),
                 proToolsVideo.proToolsVideoBlock().value_or(""),
                 proToolsVideo.ptVideoMethodNote().value_or(""),
                 source ? source->settingsLine() : "",
                 std::to_string(linked),
                 flagText(engine.isFollowing()),
                 SettingsSections::videoWindowLine(engine)},
                "|");
}

// Engine reports don't reach a hidden page, so the signature is taken afresh here and everything
// is redrawn.
void SettingsView::showEvent(QShowEvent* event) {
    shown = signature(services.engine);
    refreshCache();
    QScrollArea::showEvent(event);
}

Form::Item SettingsView::body() {
    if (page == SettingsPage::general)
        return SettingsSections::general(*this);
    return page == SettingsPage::picture ? SettingsSections::picture(*this) : SettingsSections::shortcuts(*this);
}

// Updates make the general page 130 taller. On the picture page proToolsVideo is asked before
// driveVideoSync, and 720 is left for when both are off.
int SettingsView::pageHeight() const {
    if (page == SettingsPage::general)
        return services.updates ? 460 : 330;
    if (page == SettingsPage::shortcuts)
        return 290;
    if (s.proToolsVideo)
        return 600;
    return s.driveVideoSync ? 560 : 720;
}

} // namespace qm
