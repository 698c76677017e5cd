#pragma once

#include "QMCore/model/Shortcut.h"
#include "QMHost/Scheduler.h"

#include <QMenu>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

/// A pop-up menu of plain-text rows.
class Menu final : public QMenu {
public:
    struct Row {
        std::string title;
        /// Runs on the main queue once the menu has closed, so it may open an alert.
        std::function<void()> action = nullptr;
        bool enabled = true;
        std::optional<bool> on = std::nullopt;
        /// Shown, and taken while the menu is open, when it is one that a menu can hold.
        std::optional<Shortcut> shortcut = std::nullopt;
    };

    Menu(std::string_view title, host::TaskQueue& main, QWidget* parent = nullptr);

    void add(const Row& row);
    /// A row that only informs.
    void addLine(std::string_view text);
    /// The same in up to four rows of that many characters.
    void addWrapped(std::string_view text, std::size_t width = 60);
    /// The menu takes the view over. Screen readers hear the title that the view has as a window.
    void addView(QWidget* view);
    Menu& addSubmenu(std::string_view title);
    void removeAll();

    /// Opens it under the rectangle, or above one at the bottom of its screen.
    void openAt(const QRect& anchor);

private:
    void keyPressEvent(QKeyEvent* event) override;

    host::TaskQueue& main;
};

} // namespace qm
