/*
 * Reads a running application's accessibility tree over its peer socket into a flat list of
 * controls, and works them with the stage's pointer and keyboard. Queries go through all(), which
 * connects anew and reads the whole tree. waitFor() repeats that until a match holds still on the
 * screen, and the clicking methods aim at the frame it returns. The menu methods build on both,
 * clicking their way down from the status item. No reading is kept between calls, so a Control is
 * a snapshot that the application may outdate at any time.
 */
#include "tests/harness/Controls.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMHost/linux/peers/PeerFolder.h"
#include "QMHost/linux/peers/PeerProtocol.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "tests/harness/Stage.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <QLocalSocket>

#include <fmt/core.h>
#include <unistd.h>

#include <cmath>
#include <map>
#include <stdexcept>

namespace qm::testing {
namespace {

constexpr const char* statusMenuTitle = "Quillmar";
// Each of these is asked of each element. A name that valueOf() looks up must be listed here, or
// its lookup throws.
constexpr const char* attributeNames[]{"AXRole", "AXTitle",           "AXValue",   "AXDescription",
                                       "AXHelp", "AXIdentifier",      "AXEnabled", "AXPosition",
                                       "AXSize", "AXMenuItemCmdChar", "AXChildren"};

/// Talks to the peer directly, so it also works while Quillmar's own trust is taken away. It asks about a whole level
/// of the tree at once, since a busy application gets round to answering only now and then.
class TreeReader {
public:
    // Tries the folder's sockets until one belongs to the wanted process. dup() gives the Qt
    // socket a descriptor of its own, apart from the one that `peer` holds. Without a match the
    // socket stays closed, which readLevel() and press() treat as an application that doesn't
    // answer.
    TreeReader(const host::Places& places, host::ProcessID pid) {
        const host::PeerFolder folder = must(host::PeerFolder::open(places));
        for (const std::string& name : must(host::PosixFileSystem().names(folder.path())))
            if (name.ends_with(host::PeerProtocol::socketSuffix))
                if (auto peer = folder.connect(name); peer && peer->pid == pid)
                    socket.setSocketDescriptor(dup(peer->descriptor.get()));
    }

    /// Absent when a part of it went away during the reading.
    std::optional<std::vector<Control>> readAll() {
        // Goes down the tree breadth first, from a default element whose children are the windows.
        // The loop ends at a level without children.
        for (Elements level{{}}; !level.empty();) {
            // An empty list and not an absent one: all() tries again after a torn reading, but
            // takes silence as "no controls".
            if (!readLevel(level))
                return std::vector<Control>();
            Elements next;
            for (const host::AXElement& element : level)
                append(next, valueOf<Elements>(element, "AXChildren"));
            level = std::move(next);
        }
        // From here on nothing is asked of the peer: collect() works from the stored values alone.
        std::vector<Control> controls;
        for (const host::AXElement& window : valueOf<Elements>({}, "AXChildren"))
            collect(window, std::nullopt, controls);
        return torn ? std::nullopt : std::optional(controls);
    }

    /// False when the application doesn't answer, or turns the press down.
    bool press(std::uint64_t element) {
        const Json message = Json::object({{"op", "press"}, {"element", element}});
        socket.write(QByteArray::fromStdString(message.dump() + '\n'));
        // Looks at what is already buffered before waiting, since waitForReadyRead() reports only
        // new data. `patience` is in seconds and Qt wants milliseconds.
        while (!socket.canReadLine())
            if (!socket.isOpen() || !socket.waitForReadyRead(qRound(patience * 1000)))
                return false;
        return !must(Json::parse(socket.readLine().toStdString())).has("error");
    }

private:
    using Elements = std::vector<host::AXElement>;

    /// False when the application doesn't answer.
    bool readLevel(const Elements& level) {
        if (!socket.isOpen())
            return false;
        // Sends the whole level's questions before reading any answer: three elements make 33
        // messages. Answers are matched to questions by their order alone, so the loop below must
        // go through elements and names in the same order as this one.
        for (const host::AXElement& element : level)
            for (const char* name : attributeNames) {
                const Json message = Json::object({{"op", "attribute"}, {"element", element.handle}, {"name", name}});
                socket.write(QByteArray::fromStdString(message.dump() + '\n'));
            }
        for (const host::AXElement& element : level)
            for (const char* name : attributeNames) {
                while (!socket.canReadLine())
                    if (!socket.waitForReadyRead(qRound(patience * 1000)))
                        return false;
                const Json answer = must(Json::parse(socket.readLine().toStdString()));
                // Stays set once any answer is an error, so readAll() gives up the whole reading
                // and not just that element.
                torn = torn || answer.has("error");
                values[{element, name}] = host::PeerProtocol::decoded(answer["value"], element);
            }
        return true;
    }

    // A value that is absent or of another type becomes T's default, such as 0 or an empty text.
    // The element must have been through readLevel(), since at() throws for an unknown key.
    template <class T>
    T valueOf(const host::AXElement& element, const char* name) const {
        const std::optional<host::AXValue>& value = values.at({element, name});
        return value && std::holds_alternative<T>(*value) ? std::get<T>(*value) : T{};
    }

    void collect(const host::AXElement& element, const std::optional<Control>& window, std::vector<Control>& controls) {
        const auto origin = valueOf<TopLeftPoint>(element, "AXPosition");
        const auto size = valueOf<Size>(element, "AXSize");
        // AXValue is read both as text and as a number, and only the type that was sent counts:
        // the number 1 gives an empty `value` and `checked`, the text "1" gives `value` "1" and
        // not `checked`.
        Control control{.role = valueOf<std::string>(element, "AXRole"),
                        .title = valueOf<std::string>(element, "AXTitle"),
                        .value = valueOf<std::string>(element, "AXValue"),
                        .description = valueOf<std::string>(element, "AXDescription"),
                        .toolTip = valueOf<std::string>(element, "AXHelp"),
                        .identifier = valueOf<std::string>(element, "AXIdentifier"),
                        .shortcut = valueOf<std::string>(element, "AXMenuItemCmdChar"),
                        .enabled = valueOf<double>(element, "AXEnabled") != 0,
                        .checked = valueOf<double>(element, "AXValue") != 0,
                        .frame = {origin.x, origin.y, size.width, size.height}};
        control.element = element.handle;
        // A top-level element has no window passed in and counts as its own; everything below it
        // inherits that title and frame.
        control.window = window.value_or(control).title;
        control.windowFrame = window.value_or(control).frame;
        controls.push_back(control);
        for (const host::AXElement& child : valueOf<Elements>(element, "AXChildren"))
            collect(child, window.value_or(control), controls);
    }

    QLocalSocket socket;
    std::map<std::pair<host::AXElement, std::string>, std::optional<host::AXValue>> values;
    bool torn = false;
};

bool fits(const Control& control, const ControlQuery& query) {
    // A field that the query leaves out agrees with anything. For `containing`, the line breaks
    // between the joined texts keep a match from running from the title's end into the value.
    const auto agrees = [](const auto& wanted, const auto& actual) { return !wanted || *wanted == actual; };
    return agrees(query.title, control.title) && agrees(query.role, control.role) &&
           agrees(query.identifier, control.identifier) && agrees(query.window, control.window) &&
           agrees(query.enabled, control.enabled) &&
           contains(join({control.title, control.value, control.description}, "\n"), query.containing.value_or(""));
}

// Names a query in error messages by the first field given, in the order title, containing,
// identifier, role.
std::string words(const ControlQuery& query) {
    return query.title.value_or(query.containing.value_or(query.identifier.value_or(query.role.value_or(""))));
}

} // namespace

std::vector<Control> Controls::all(const ControlQuery& query) const {
    std::optional<std::vector<Control>> controls;
    // Each attempt needs a new reader, because `torn` is never reset. The process is asked for
    // anew as well, so a restarted application is found under its new id.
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
    std::optional<TopLeftRect> lastFrame;
    // Passes only when two looks in a row find the control on the screen with the same frame. A
    // look that misses it clears `lastFrame`, and the count starts over. `found` points into
    // `showing`, so both are renewed together.
    const bool came = eventually([&] {
        showing = all();
        found = firstWhere(showing, test);
        const auto frame = found && isOnScreen(*found) ? std::optional(found->frame) : std::nullopt;
        // A window that has just opened may still be laid out or placed anew, so one look isn't enough.
        return std::exchange(lastFrame, frame) == frame && frame;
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
    // Compares where the screen shows a window's contents with where the application believes they
    // are, position only. One unit of difference is allowed: 100 and 101 agree, 100 and 102 don't.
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
    // A check box at x 20 and 400 wide is clicked at 28, not at its middle, 220.
    stage.user().click({ticks ? control.frame.x + 8 : control.frame.midX(), control.frame.midY()});
}

void Controls::click(ControlQuery query) {
    query.enabled = true;
    click(waitFor(query));
}

void Controls::click(std::string_view title) {
    // A label shares its title with the field it belongs to, and could otherwise be found first.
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
    // Returns once the list has closed, so that the next click can't land on it. Any other row
    // showing with this title would keep it waiting.
    waitUntilGone(wanted);
}

void Controls::fill(ControlQuery field, std::string_view text) {
    field.role = "AXTextField";
    click(field);
    // Keys go to whatever has the focus, which the click has just given to the field. Clearing
    // comes before typing, so an empty text leaves the field empty.
    stage.user().key("ctrl+a");
    stage.user().key("BackSpace");
    if (!text.empty())
        stage.user().type(text);
}

void Controls::press(ControlQuery query) {
    query.enabled = true;
    const Control control = waitFor(query);
    // The handle was read over waitFor()'s connection and is used over a new one, so it must mean
    // the same element on both.
    if (!TreeReader(stage.places(), process()).press(control.element))
        throw std::runtime_error(fmt::format("\"{}\" can't be pressed", words(query)));
}

void Controls::clickRow(const std::string& menu, const std::string& title) {
    // A menu counts as a window of its own, so `window` tells rows of the same title in different
    // menus apart. Of several titles with this start, the first in tree order is taken.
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
    // Each text serves twice: as the start of the row to click, then as the exact title of the
    // menu that this opens. For {"Movie"}, "Movie" is clicked in the status menu and becomes the
    // menu to look in.
    for (const std::string& submenu : submenus)
        clickRow(std::exchange(menu, submenu), submenu);
    waitFor({.title = menu, .role = "AXMenu"});
    return all({.role = "AXMenuItem", .window = menu});
}

void Controls::closeMenu() {
    const auto openMenus = [&] { return all({.role = "AXMenu"}).size(); };
    // Waits for the count to fall before pressing again, so that a slow menu doesn't get a second
    // Escape meant for the next one.
    while (const std::size_t open = openMenus()) {
        stage.user().key("Escape");
        if (!eventually([&] { return openMenus() < open; }))
            throw std::runtime_error("the menu doesn't close");
    }
}

// The rows are read before the menu closes, so their frames are no use for clicking afterwards.
std::vector<Control> Controls::menuRows(const std::vector<std::string>& submenus) {
    std::vector<Control> rows = openMenu(submenus);
    closeMenu();
    return rows;
}

std::vector<std::string> Controls::menuTitles(const std::vector<std::string>& submenus) {
    return mapped(menuRows(submenus), [](const Control& row) { return row.title; });
}

// The path needs at least one entry. All but the last are submenus; the last is clicked in the
// menu they lead to, or in the status menu if there are none. Returning only when no menu is left
// keeps later clicks off it.
void Controls::chooseFromMenu(const std::vector<std::string>& path) {
    const std::vector<std::string> submenus(path.begin(), path.end() - 1);
    openMenu(submenus);
    clickRow(submenus.empty() ? statusMenuTitle : submenus.back(), path.back());
    waitUntilGone({.role = "AXMenu"});
}

} // namespace qm::testing
