#include "tests/harness/Controls.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/linux/peers/PeerChannel.h"
#include "QMHost/linux/peers/PeerProtocol.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/SystemClock.h"
#include "tests/harness/Stage.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>

#include <cmath>
#include <stdexcept>

namespace qm::testing {
namespace {

constexpr const char* statusMenuTitle = "Quillmar";

/// Talks to the peer directly, so it also works while Quillmar's own trust is taken away.
class TreeReader {
public:
    TreeReader(const host::Places& places, host::ProcessID pid) {
        const host::PeerFolder folder = must(host::PeerFolder::open(places));
        for (const std::string& name : must(host::PosixFileSystem().names(folder.path())))
            if (name.ends_with(host::PeerProtocol::socketSuffix))
                if (auto socket = folder.connect(name); socket && socket->pid == pid)
                    channel.emplace(std::move(*socket), clock);
    }

    /// Absent when a part of it went away during the reading.
    std::optional<std::vector<Control>> readAll() {
        std::vector<Control> controls;
        for (const host::AXElement& window : read<Elements>({}, "AXChildren"))
            collect(window, std::nullopt, controls);
        return torn ? std::nullopt : std::optional(controls);
    }

private:
    using Elements = std::vector<host::AXElement>;

    template <class T>
    T read(const host::AXElement& element, std::string_view name) {
        const Json message = Json::object({{"op", "attribute"}, {"element", element.handle}, {"name", name}});
        const auto answer = channel ? channel->exchange(message, clock.uptime() + patience) : std::nullopt;
        if (!answer)
            channel.reset();
        torn = torn || (answer && answer->has("error"));
        const auto value = answer ? host::PeerProtocol::decoded((*answer)["value"], element) : std::nullopt;
        return value && std::holds_alternative<T>(*value) ? std::get<T>(*value) : T{};
    }

    void collect(const host::AXElement& element, const std::optional<Control>& window, std::vector<Control>& controls) {
        const auto origin = read<TopLeftPoint>(element, "AXPosition");
        const auto size = read<Size>(element, "AXSize");
        Control control{.role = read<std::string>(element, "AXRole"),
                        .title = read<std::string>(element, "AXTitle"),
                        .value = read<std::string>(element, "AXValue"),
                        .description = read<std::string>(element, "AXDescription"),
                        .toolTip = read<std::string>(element, "AXHelp"),
                        .identifier = read<std::string>(element, "AXIdentifier"),
                        .shortcut = read<std::string>(element, "AXMenuItemCmdChar"),
                        .enabled = read<double>(element, "AXEnabled") != 0,
                        .checked = read<double>(element, "AXValue") != 0,
                        .frame = {origin.x, origin.y, size.width, size.height}};
        control.window = window.value_or(control).title;
        control.windowFrame = window.value_or(control).frame;
        controls.push_back(control);
        for (const host::AXElement& child : read<Elements>(element, "AXChildren"))
            collect(child, window.value_or(control), controls);
    }

    host::SystemClock clock;
    std::optional<host::PeerChannel> channel;
    bool torn = false;
};

bool fits(const Control& control, const ControlQuery& query) {
    const auto agrees = [](const auto& wanted, const auto& actual) { return !wanted || *wanted == actual; };
    return agrees(query.title, control.title) && agrees(query.role, control.role) &&
           agrees(query.identifier, control.identifier) && agrees(query.window, control.window) &&
           agrees(query.enabled, control.enabled) &&
           contains(join({control.title, control.value, control.description}, "\n"), query.containing.value_or(""));
}

std::string words(const ControlQuery& query) {
    return query.title.value_or(query.containing.value_or(query.identifier.value_or(query.role.value_or(""))));
}

} // namespace

std::vector<Control> Controls::all(const ControlQuery& query) const {
    std::optional<std::vector<Control>> controls;
    if (!eventually([&] { return (controls = TreeReader(stage.places(), process()).readAll()).has_value(); }))
        throw std::runtime_error("the application's controls don't hold still");
    return filtered(*controls, [&](const Control& control) { return fits(control, query); });
}

std::optional<Control> Controls::find(const ControlQuery& query) const {
    const std::vector<Control> found = all(query);
    return found.empty() ? std::nullopt : std::optional(found.front());
}

Control Controls::waitFor(const ControlQuery& query) const {
    return waitFor([&](const Control& control) { return fits(control, query); }, words(query));
}

Control Controls::waitFor(const Test& test, const std::string& wanted) const {
    std::vector<Control> showing;
    const Control* found = nullptr;
    const bool came = eventually([&] {
        showing = all();
        found = firstWhere(showing, test);
        return found && isOnScreen(*found);
    });
    if (came)
        return *found;
    const auto line = [](const Control& control) {
        return fmt::format("  {} \"{}\" {}{}", control.role, control.title, control.value,
                           control.enabled ? "" : " (off)");
    };
    throw std::runtime_error(fmt::format("\"{}\" doesn't show among:\n{}", wanted, join(mapped(showing, line), "\n")));
}

/// An application learns late where the window manager has put its window.
bool Controls::isOnScreen(const Control& control) const {
    return std::ranges::any_of(stage.screen().windows({.owner = process()}), [&](const ShownWindow& window) {
        return std::abs(window.content.x - control.windowFrame.x) <= 1 &&
               std::abs(window.content.y - control.windowFrame.y) <= 1;
    });
}

void Controls::waitUntilGone(const ControlQuery& query) const {
    if (!eventually([&] { return !find(query); }))
        throw std::runtime_error(fmt::format("\"{}\" doesn't go away", words(query)));
}

void Controls::click(const Control& control) {
    // These may be laid out much wider than what takes their clicks.
    const bool ticks = control.role == "AXCheckBox" || control.role == "AXRadioButton";
    stage.user().click({ticks ? control.frame.x + 8 : control.frame.midX(), control.frame.midY()});
}

void Controls::click(ControlQuery query) {
    query.enabled = true;
    click(waitFor(query));
}

void Controls::click(std::string_view title) {
    const auto takesClicks = [&](const Control& control) {
        return control.title == title && control.enabled && control.role != "AXStaticText" &&
               control.role != "AXWindow";
    };
    click(waitFor(takesClicks, std::string(title)));
}

void Controls::choose(ControlQuery popUpButton, std::string_view row) {
    popUpButton.role = "AXPopUpButton";
    click(popUpButton);
    const ControlQuery wanted{.title = std::string(row), .role = "AXRow"};
    const TopLeftPoint middle = waitFor(wanted).frame.center();
    // A list ignores a click that comes hard on the one that opened it, unless the pointer has moved on.
    stage.user().moveTo({middle.x + 12, middle.y});
    stage.user().click(middle);
    waitUntilGone(wanted);
}

void Controls::fill(ControlQuery field, std::string_view text) {
    field.role = "AXTextField";
    click(field);
    stage.user().key("ctrl+a");
    stage.user().key("BackSpace");
    if (!text.empty())
        stage.user().type(text);
}

void Controls::clickRow(const std::string& menu, const std::string& title) {
    const auto isRow = [&](const Control& row) {
        return row.role == "AXMenuItem" && row.window == menu && row.enabled && row.title.starts_with(title);
    };
    const Control row = waitFor(isRow, title);
    // A menu takes a click only once the pointer has been seen to move over it.
    stage.user().moveTo({row.frame.midX() - 12, row.frame.midY()});
    click(row);
}

std::vector<Control> Controls::openMenu(const std::vector<std::string>& submenus) {
    closeMenu();
    click(statusItem());
    std::string menu = statusMenuTitle;
    for (const std::string& submenu : submenus)
        clickRow(std::exchange(menu, submenu), submenu);
    waitFor({.title = menu, .role = "AXMenu"});
    return all({.role = "AXMenuItem", .window = menu});
}

void Controls::closeMenu() {
    const auto openMenus = [&] { return all({.role = "AXMenu"}).size(); };
    while (const std::size_t open = openMenus()) {
        stage.user().key("Escape");
        if (!eventually([&] { return openMenus() < open; }))
            throw std::runtime_error("the menu doesn't close");
    }
}

std::vector<Control> Controls::menuRows(const std::vector<std::string>& submenus) {
    std::vector<Control> rows = openMenu(submenus);
    closeMenu();
    return rows;
}

std::vector<std::string> Controls::menuTitles(const std::vector<std::string>& submenus) {
    return mapped(menuRows(submenus), [](const Control& row) { return row.title; });
}

void Controls::chooseFromMenu(const std::vector<std::string>& path) {
    const std::vector<std::string> submenus(path.begin(), path.end() - 1);
    openMenu(submenus);
    clickRow(submenus.empty() ? statusMenuTitle : submenus.back(), path.back());
    waitUntilGone({.role = "AXMenu"});
}

} // namespace qm::testing
