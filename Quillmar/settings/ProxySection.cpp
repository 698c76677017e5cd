/*
 * Builds the Proxy section: the size, the progress of a running job, where proxies are kept, and
 * the buttons that show or clear them. Choices are written through the view's settings; clearing,
 * showing and trying a folder again go straight to the engine. The cache caption shows text held
 * by the view, so whatever changes the folder or clears proxies must call refreshCache()
 * afterwards. Rows for the job, the folder and the note come and go by conditions read at redraw.
 */
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/settings/SettingsSections.h"
#include "Quillmar/shell/Alert.h"
#include "Quillmar/shell/FileChooser.h"

#include <QPointer>

#include <fmt/core.h>

#include <memory>

namespace qm::SettingsSections {
namespace {

// Runs the folder dialog, which starts at the current folder if there is one. When it is
// cancelled, neither the settings nor the cache text change.
void chooseProxyFolder(SettingsView& view) {
    const std::optional<std::string> current = view.settings().proxyFolder;
    const std::optional<Path> chosen =
        FileChooser{.kind = FileChooser::Kind::folder,
                    .title = "Choose Folder",
                    .message = fmt::format("Proxies go in a \"{}\" folder inside the folder you choose.",
                                           ProxyHome::folderName),
                    .prompt = "Choose",
                    .start = current ? std::optional(Path(*current)) : std::nullopt}
            .run();
    if (!chosen)
        return;
    // Choosing the same folder again would leave the setting as it was, so the engine is told
    // directly to try the place once more, for instance after a disk has come back. Another folder
    // goes through the settings.
    if (current && Path(*current) == *chosen)
        view.services.engine.tryProxyPlaceAgain();
    else
        view.edit([&](AppSettings& s) { s.proxyFolder = chosen->string(); });
    view.refreshCache();
}

// `all` set to false spares the open session's proxy. The cache text is refreshed after the engine
// call, so that it reflects the result.
void clearProxies(SettingsView& view, bool all) {
    view.services.engine.clearProxies(all);
    view.refreshCache();
}

bool askClearAll(QWidget& opener) {
    const Alert question{
        .title = "Clear all proxies?",
        .text = "This includes the proxy for the session you have open, the one RX, SpectraLayers and Acoustica "
                "follow. Quillmar makes it again in the background, and the menu bar icon shows the progress.\n\n"
                "Nothing in your Pro Tools session, its media or its movie is touched.",
        .buttons = {"Clear All", "Cancel"},
        .destructive = true,
        .opener = &opener};
    // Buttons count from 0 in the order listed, so only "Clear All" gives true. Swapping the two
    // names would turn the answer around.
    return question.run().button == 0;
}

Form::Item sizeRow(SettingsView& view) {
    const auto label = [&flow = view.services.engine.proxyFlow()] {
        return Titled{"Proxy size", flow.proxyLine() + "\nTakes effect at the next send."};
    };
    return Form::row(label, Form::popUp(view.bind(&AppSettings::proxyHeight), {{"720p", 720}, {"540p", 540}}));
}

Form::Item jobBlock(const FollowEngine& engine) {
    const ProxyFlow& flow = engine.proxyFlow();
    const auto headline = [&engine, &flow] {
        // The plan may be missing although a job is shown; the headline is then the proxy line
        // alone. With a movie named Reel 2 it ends in " · Reel 2".
        const std::optional<ProxyPlan> plan = engine.proxies().runningPlan();
        return Form::Caption{flow.proxyLine() + (plan ? " · " + plan->movie.name() : ""), Ink::primary};
    };
    // The block shows only while there is a running job. A job that has no fraction yet draws an
    // empty bar.
    return Form::shownWhen(
        [&flow] { return flow.runningJob() != nullptr; },
        Form::column({Form::shortCaption(headline),
                      Form::progressBar([&flow] { return flow.runningJob()->fraction.value_or(0); }),
                      Form::caption(Form::Caption{"Being made in the background. Clearing leaves it running."})},
                     4));
}

Titled placeLabel(const AppSettings& s, const FollowEngine& engine) {
    const ProxyPlaceFlow& place = engine.proxyFlow().place;
    const bool elsewhere = s.proxyPlace != ProxyPlace::thisMac;
    // A fallback is marked only if the place in the view's settings is also the engine's. If the
    // user has just picked a folder and the engine still has another place, the fallback it
    // reports belongs to the old one and the line stays in the usual color.
    const bool fallsBack = elsewhere && s.proxyPlace == engine.settings().proxyPlace && place.proxyFallback();
    return {.title = "Keep proxies",
            .line = place.proxyPlaceLine(s.proxyPlace, s.proxyFolder) +
                    (elsewhere ? fmt::format("\n{}", ProxyHome::copyNote) : ""),
            .color = fallsBack ? Ink::orange : Ink::secondary};
}

// Shown for the folder choice alone. The path may still be empty then, as the place can be picked
// before a folder is.
Form::Item folderRow(SettingsView& view) {
    const auto path = [&view] { return Form::Caption{view.settings().proxyFolder.value_or("No folder chosen yet")}; };
    return Form::shownWhen([&view] { return view.settings().proxyPlace == ProxyPlace::folder; },
                           Form::line({Form::shortCaption(path), Form::button(Form::Button{"Choose Folder…"},
                                                                              [&view] { chooseProxyFolder(view); })}));
}

// The condition and the text each ask the flow anew, and the empty default covers a note that has
// gone in between.
Form::Item elsewhereNote(const ProxyFlow& flow) {
    return Form::shownWhen([&flow] { return flow.proxyElsewhereNote().has_value(); }, Form::caption([&flow] {
                               return Form::Caption{flow.proxyElsewhereNote().value_or(""), Ink::orange};
                           }));
}

/// Asks first when the open session's proxy would go too.
Form::Item clearAllButton(SettingsView& view) {
    FollowEngine& engine = view.services.engine;
    // Disabled during a send, when its help text says why. Both follow isFollowing() at each
    // redraw.
    const auto all = [&engine] {
        return Form::Button{
            .title = "Clear All…",
            .enabled = !engine.isFollowing(),
            .help = engine.isFollowing()
                        ? "Available once this send ends."
                        : "Removes every proxy, the open session's too. It is made again in the background."};
    };
    // The question gives the focus back to the button.
    const auto button = std::make_shared<QPointer<QWidget>>();
    // The handler is made before the button's widget exists, so it shares a holder that is filled
    // once Form::button returns. With no ready proxy for the open session, the test stops at its
    // first half and everything is cleared without a question.
    Form::Item item = Form::button(all, [&view, &engine, button] {
        if (!engine.proxyFlow().shelf.readyProxy() || askClearAll(**button))
            clearProxies(view, true);
    });
    *button = item.widget;
    return item;
}

// The first two buttons are fixed, as nothing in them depends on state. Clear Unused passes false
// and doesn't ask, because the open session's proxy stays.
Form::Item buttonRow(SettingsView& view) {
    FollowEngine& engine = view.services.engine;
    const Form::Button show{.title = "Show in Finder",
                            .help = "Shows the open session's proxy, or the folder proxies are kept in."};
    const Form::Button unused{.title = "Clear Unused",
                              .help =
                                  "Removes every proxy except the one for the session you have open, here and on this "
                                  "Mac. Others are made again when needed. Only Quillmar's own folders are touched."};
    return Form::line({Form::button(show, [&engine] { engine.showProxiesInFinder(); }),
                       Form::button(unused, [&view] { clearProxies(view, false); }), clearAllButton(view)});
}

} // namespace

// The place label gets the view's settings and the engine separately, because it compares the two.
Form::Item proxy(SettingsView& view) {
    const FollowEngine& engine = view.services.engine;
    return Form::section("Proxy", {sizeRow(view), jobBlock(engine),
                                   Form::row([&view, &engine] { return placeLabel(view.settings(), engine); },
                                             Form::popUp(view.bind(&AppSettings::proxyPlace), allProxyPlaces)),
                                   folderRow(view), Form::caption([&view] { return Form::Caption{view.cache()}; }),
                                   elsewhereNote(engine.proxyFlow()), buttonRow(view)});
}

} // namespace qm::SettingsSections
