#pragma once

#include "QMCore/support/Geometry.h"
#include "QMHost/ProcessLauncher.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

class Stage;

/// A window, widget or menu row that shows, as Accessibility tells of it.
struct Control {
    /// "AXWindow", "AXButton", "AXCheckBox", "AXRadioButton" (tabs too), "AXPopUpButton", "AXStaticText",
    /// "AXTextField", "AXMenu", "AXMenuItem", "AXRow"; "AXGroup" for a plain widget.
    std::string role;
    /// The accessible name: a label's or button's text, a window's title, the label that a field is the buddy of.
    std::string title = {};
    /// What a field holds or a pop-up button shows.
    std::string value = {};
    std::string description = {};
    std::string toolTip = {};
    /// The widget's object name.
    std::string identifier = {};
    /// Of a menu row, as shown.
    std::string shortcut = {};
    bool enabled = true;
    bool checked = false;
    TopLeftRect frame = {};
    /// The title and the contents' frame of the window that it is in.
    std::string window = {};
    TopLeftRect windowFrame = {};
    /// Its handle in the peer protocol.
    std::uint64_t element = 0;
};

/// A control fits when it agrees in every field that is given.
struct ControlQuery {
    std::optional<std::string> title = std::nullopt;
    /// Any part of its title, value or description.
    std::optional<std::string> containing = std::nullopt;
    std::optional<std::string> role = std::nullopt;
    std::optional<std::string> identifier = std::nullopt;
    std::optional<std::string> window = std::nullopt;
    std::optional<bool> enabled = std::nullopt;
};

/// Finds a running application's controls from outside, and works them with the real pointer and keys.
///
///     controls.chooseFromMenu({"Settings…"});
///     controls.click("Picture");
///     EXPECT_TRUE(controls.waitFor({.title = "Show the timecode"}).checked);
class Controls {
public:
    Controls(Stage& stage, std::function<host::ProcessID()> process) : stage(stage), process(std::move(process)) {}

    /// At this moment, parents before their children; none while the application doesn't answer.
    std::vector<Control> all(const ControlQuery& query = {}) const;
    std::optional<Control> find(const ControlQuery& query) const;
    /// The first that fits, once its window is on the screen. Throws when none comes, listing what shows instead.
    Control waitFor(const ControlQuery& query) const;
    void waitUntilGone(const ControlQuery& query) const;

    /// Waits until it is enabled. The application reacts in its own time.
    void click(ControlQuery query);
    /// Whatever has this title and is neither a window nor a label.
    void click(std::string_view title);
    /// Opens a pop-up button's list and picks a row.
    void choose(ControlQuery popUpButton, std::string_view row);
    /// Replaces what a text field holds.
    void fill(ControlQuery field, std::string_view text);
    /// Presses it as a screen reader does, by its Accessibility action and not with the pointer.
    void press(ControlQuery query);

    /// Quillmar's icon: its title is what a screen reader says, and it has the tool tip.
    Control statusItem() const { return waitFor({.identifier = "statusItem"}); }
    /// Opens the status menu and then the submenus with these titles, and gives the last one's rows without separators.
    std::vector<Control> openMenu(const std::vector<std::string>& submenus = {});
    void closeMenu();
    /// The same, closing the menu again.
    std::vector<Control> menuRows(const std::vector<std::string>& submenus = {});
    std::vector<std::string> menuTitles(const std::vector<std::string>& submenus = {});
    /// Opens the status menu and clicks these rows in turn: {"Movie", "Choose Movie…"}. Any start of a title will do.
    void chooseFromMenu(const std::vector<std::string>& path);

private:
    using Test = std::function<bool(const Control&)>;

    Control waitFor(const Test& test, const std::string& wanted) const;
    bool isOnScreen(const Control& control) const;
    void click(const Control& control);
    void clickRow(const std::string& menu, const std::string& title);

    Stage& stage;
    std::function<host::ProcessID()> process;
};

} // namespace qm::testing
