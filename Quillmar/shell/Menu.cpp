/*
 * Builds menus whose titles show literally and whose shortcuts the menu matches itself. add()
 * shows a shortcut as text and keeps its key sequence in the action's data, which keyPressEvent()
 * compares with the keys pressed. A chosen row's action is posted to the main queue instead of
 * being run in place. Submenus are children of their menu and share its queue.
 */
#include "Quillmar/shell/Menu.h"

#include "QMCore/model/MenuLines.h"
#include "QMCore/support/Collections.h"
#include "Quillmar/shell/Look.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWidgetAction>

#include <map>

namespace qm {
namespace {

constexpr std::size_t mostWrappedLines = 4;

/// A tab would start the shortcut column.
QString rowTitle(std::string_view text) {
    return Look::literalTitle(text).replace('\t', ' ').replace('\n', ' ');
}

// Command with "⌫" gives "Meta+Backspace"; a key that isn't in the table goes in under its own
// name.
QKeySequence keysOf(const Shortcut& shortcut) {
    static const std::map<std::string, std::string> qtNames{{"←", "Left"}, {"→", "Right"},     {"↑", "Up"},
                                                            {"↓", "Down"}, {"⌫", "Backspace"}, {"⌦", "Del"}};
    std::string keys;
    for (const auto& [bit, name] : {std::pair{Shortcut::command, "Meta+"}, std::pair{Shortcut::control, "Ctrl+"},
                                    std::pair{Shortcut::option, "Alt+"}, std::pair{Shortcut::shift, "Shift+"}})
        if ((shortcut.modifiers & bit) != 0)
            keys += name;
    return QKeySequence::fromString(
        QString::fromStdString(keys + lookUp(qtNames, shortcut.key).value_or(shortcut.key)));
}

} // namespace

Menu::Menu(std::string_view title, host::TaskQueue& main, QWidget* parent)
    : QMenu(rowTitle(title), parent), main(main) {
    setAccessibleName(this->title());
    // The click that closes it must not go on to open it again.
    setAttribute(Qt::WA_NoMouseReplay);
}

void Menu::add(const Row& row) {
    QAction* item = addAction(rowTitle(row.title));
    item->setEnabled(row.enabled);
    item->setCheckable(row.on.has_value());
    item->setChecked(row.on.value_or(false));
    if (row.shortcut && row.shortcut->isValid() && row.shortcut->menuKey()) {
        // The tab is put in after rowTitle() has treated both halves, since it would turn a tab
        // into a space.
        item->setText(item->text() + '\t' + rowTitle(row.shortcut->display()));
        item->setData(keysOf(*row.shortcut));
    }
    // The action is copied into the handler, because the row may be gone by the time it is chosen.
    if (row.action)
        connect(item, &QAction::triggered, this, [this, action = row.action] { main.post(action); });
}

void Menu::addLine(std::string_view text) {
    add({.title = std::string(text), .enabled = false});
}

void Menu::addWrapped(std::string_view text, std::size_t width) {
    for (const std::string& line : MenuLines::wrap(text, width, mostWrappedLines))
        addLine(line);
}

void Menu::addView(QWidget* view) {
    auto* item = new QWidgetAction(this);
    // Only changes are passed on, so the view's window title has to be set after it is added.
    connect(view, &QWidget::windowTitleChanged, item,
            [item](const QString& title) { item->setText(rowTitle(title.toStdString())); });
    item->setDefaultWidget(view);
    item->setEnabled(false);
    addAction(item);
}

Menu& Menu::addSubmenu(std::string_view title) {
    auto* submenu = new Menu(title, main, this);
    addMenu(submenu);
    return *submenu;
}

void Menu::removeAll() {
    clear();
    // clear() leaves submenus alone, as they are widgets of their own. Only direct children are
    // deleted here: deeper ones go with their parents and would otherwise be deleted twice.
    // References from addSubmenu() are dead after this.
    qDeleteAll(findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
}

void Menu::openAt(const QRect& anchor) {
    constexpr int gap = 2;
    const QScreen* screen = QGuiApplication::screenAt(anchor.center());
    const bool opensUpward = screen && anchor.center().y() > screen->geometry().center().y();
    // In the lower half of the screen, an anchor at y 1000 and a menu 300 high give a top of 1000
    // - 2 - 300 = 698. In the upper half, an anchor at 0 that is 24 high gives 26.
    popup({anchor.x(), opensUpward ? anchor.y() - gap - sizeHint().height() : anchor.y() + anchor.height() + gap});
}

void Menu::keyPressEvent(QKeyEvent* event) {
    const QKeySequence pressed(event->keyCombination());
    for (QAction* item : actions()) {
        // Rows without a shortcut have no data and are passed over; the first match wins.
        if (item->isEnabled() && item->data().isValid() && item->data().value<QKeySequence>() == pressed) {
            close();
            return item->trigger();
        }
    }
    QMenu::keyPressEvent(event);
}

} // namespace qm
