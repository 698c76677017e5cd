/*
 * Builds the General page's sections from live bindings: opening at login, the editors to follow,
 * and updates. Labels and controls get functions that read the current state, and a change is
 * written through the same binding. The login and update setters then call view.redraw(), because
 * their captions depend on what was just set. The login row alone keeps state of its own, shared
 * between its label and its switch.
 */
#include "QMHost/LoginItem.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/settings/SettingsSections.h"
#include "Quillmar/shell/UpdateKeeper.h"

namespace qm::SettingsSections {
namespace {

using Status = host::LoginItem::Status;

/// The switch shows what the system reports, not what was clicked.
struct OpenAtLoginRow {
    // Held by reference, as is the log, so both must outlive the form that keeps this row.
    host::LoginItem& item;
    EventLog& log;
    // Read when the row is made and again after each change, not at every redraw. The initialiser
    // uses item, which therefore has to stay declared above it.
    bool loginOn = item.status() == Status::enabled;
    std::optional<std::string> loginError = std::nullopt;

    std::string loginLine() const {
        // A failure hides the status line until a later change succeeds.
        if (loginError)
            return *loginError;
        return item.status() == Status::requiresApproval ? "Allow it in System Settings → General → Login Items."
                                                         : "Starts with your Mac.";
    }

    void setLogin(bool on) {
        if (const Result<> done = on ? item.add() : item.remove()) {
            loginError.reset();
            log(on ? "LOGIN ITEM added in Settings" : "LOGIN ITEM removed in Settings");
        } else {
            loginError = "macOS said no: " + done.error().description;
        }
        // Read back after success and failure alike. If adding succeeds but the system still wants
        // approval, the status isn't enabled, so the switch returns to off while the line says
        // where to allow it. If removing fails and the item is still enabled, the switch stays on.
        loginOn = item.status() == Status::enabled;
    }
};

Form::Item startup(SettingsView& view) {
    // The lambdas below outlive this function and must see the same row, so each holds a share of
    // it.
    const auto login =
        std::make_shared<OpenAtLoginRow>(OpenAtLoginRow{view.services.loginItem, view.services.engine.log()});
    const Binding<bool> opens{[login] { return login->loginOn; },
                              [&view, login](bool on) {
                                  login->setLogin(on);
                                  view.redraw();
                              }};
    return Form::section("Startup", {Form::row(
                                        [login] {
                                            return Titled{"Open at login", login->loginLine()};
                                        },
                                        Form::toggle(opens))});
}

Titled compositeViewLabel(CompositeViewFollow choice) {
    constexpr std::array lines{"Pro Tools' video window shows instead.", "Exact when every clip starts together.",
                               "Shows the longest clip's picture."};
    // Runs parallel to the lines above: stepping aside, clips that start together, longest clip.
    // The same choice picks from both, so a new one needs a row in each, and an entry in the
    // pop-up in editors().
    constexpr std::array infos{
        "In Composite View the picture steps aside and Pro Tools' video window shows.",
        "When every clip you sent starts at the same moment in Pro Tools, like a take's boom and lavs stacked, "
        "Composite View's picture is exact for all of them. Otherwise the picture steps aside.",
        "Composite View shows the longest clip's picture. When every clip starts at the same moment, that picture is "
        "exact for all of them."};
    return {.title = "RX Composite View", .line = rowOf(lines, choice), .info = rowOf(infos, choice)};
}

// The Composite View label is a function because its caption and explanation change with the
// setting; the other labels are fixed.
Form::Item editors(SettingsView& view) {
    return Form::section(
        "Editors",
        {Form::row(Titled{"iZotope RX (Connect)"}, Form::toggle(view.bind(&AppSettings::rxEnabled))),
         Form::row([&view] { return compositeViewLabel(view.settings().compositeView); },
                   Form::popUp(view.bind(&AppSettings::compositeView),
                               {{"Picture steps aside", CompositeViewFollow::off},
                                {"Follow when the clips start together", CompositeViewFollow::together},
                                {"Follow the longest clip", CompositeViewFollow::longest}})),
         Form::row(Titled{"SpectraLayers (Bridge: Edit)"}, Form::toggle(view.bind(&AppSettings::spectraLayersEnabled))),
         Form::row(Titled{"Acoustica (Link)"}, Form::toggle(view.bind(&AppSettings::acousticaEnabled)))});
}

Form::Item updates(SettingsView& view, UpdateKeeper& keeper) {
    // Keeps no copy of the choice: the pop-up and the caption both ask the keeper, so they can't
    // disagree after a redraw.
    const Binding<UpdateChoice> updateChoice{[&keeper] { return keeper.choice(); },
                                             [&view, &keeper](UpdateChoice choice) {
                                                 keeper.setChoice(choice);
                                                 view.redraw();
                                             }};
    return Form::section("Updates", {Form::row(
                                        [&keeper] {
                                            return Titled{"Check for updates", std::string(line(keeper.choice()))};
                                        },
                                        Form::popUp(updateChoice, allUpdateChoices))});
}

} // namespace

Form::Item general(SettingsView& view) {
    Form::Items sections{startup(view), editors(view)};
    // Updates are optional, and a null pointer leaves the section out. This is decided once, when
    // the page is built, and a redraw doesn't revisit it.
    if (view.services.updates)
        sections.push_back(updates(view, *view.services.updates));
    return Form::sections(std::move(sections));
}

} // namespace qm::SettingsSections
