#include "QMHost/linux/peers/WidgetElements.h"

#include "QMCore/support/Collections.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <map>
#include <utility>

namespace qm::host {
namespace {

using Interface = QAccessibleInterface;

AXResult<Interface*> find(std::uint64_t handle) {
    if (handle == 0)
        return QAccessible::queryAccessibleInterface(qApp);
    Interface* found = std::in_range<QAccessible::Id>(handle)
                           ? QAccessible::accessibleInterface(static_cast<QAccessible::Id>(handle))
                           : nullptr;
    if (!found || !found->isValid())
        return failWith(axError::invalidElement);
    return found;
}

AXElement reference(Interface* element) {
    return {static_cast<ProcessID>(QCoreApplication::applicationPid()),
            element->object() == qApp ? 0 : QAccessible::uniqueId(element)};
}

/// Open menus and lists count among the application's windows, and not as children of what opened them.
std::vector<AXElement> showingChildren(Interface* parent) {
    std::vector<Interface*> all;
    if (parent->object() == qApp)
        for (QWidget* window : QApplication::topLevelWidgets())
            all.push_back(QAccessible::queryAccessibleInterface(window));
    else if (parent->role() != QAccessible::MenuItem && parent->role() != QAccessible::ComboBox)
        for (int index = 0, count = parent->childCount(); index < count; ++index)
            all.push_back(parent->child(index));
    return mapped(
        filtered(all, [](Interface* child) { return child && child->isValid() && !child->state().invisible; }),
        reference);
}

std::string roleOf(const Interface& element) {
    static const std::map<QAccessible::Role, std::string> roles{{QAccessible::Application, "AXApplication"},
                                                                {QAccessible::Window, "AXWindow"},
                                                                {QAccessible::Dialog, "AXWindow"},
                                                                {QAccessible::AlertMessage, "AXWindow"},
                                                                {QAccessible::PopupMenu, "AXMenu"},
                                                                {QAccessible::MenuItem, "AXMenuItem"},
                                                                {QAccessible::Separator, "AXSplitter"},
                                                                {QAccessible::Button, "AXButton"},
                                                                {QAccessible::ButtonMenu, "AXMenuButton"},
                                                                {QAccessible::CheckBox, "AXCheckBox"},
                                                                {QAccessible::RadioButton, "AXRadioButton"},
                                                                {QAccessible::ComboBox, "AXPopUpButton"},
                                                                {QAccessible::StaticText, "AXStaticText"},
                                                                {QAccessible::EditableText, "AXTextField"},
                                                                {QAccessible::PageTabList, "AXTabGroup"},
                                                                {QAccessible::PageTab, "AXRadioButton"},
                                                                {QAccessible::List, "AXList"},
                                                                {QAccessible::ListItem, "AXRow"},
                                                                {QAccessible::Graphic, "AXImage"},
                                                                {QAccessible::ProgressBar, "AXProgressIndicator"},
                                                                {QAccessible::Slider, "AXSlider"},
                                                                {QAccessible::ToolTip, "AXHelpTag"}};
    const auto* widget = qobject_cast<const QWidget*>(element.object());
    return lookUp(roles, element.role()).value_or(widget && widget->isWindow() ? "AXWindow" : "AXGroup");
}

/// A menu row's name is its title and its shortcut, parted by a tab. A button's title is the words it shows, also where
/// a screen reader hears a longer name, as a Mac keeps a button's title apart from its label.
std::string namePart(const Interface& element, int part) {
    const auto* button = qobject_cast<const QAbstractButton*>(element.object());
    if (button && !button->text().isEmpty() && part == 0)
        return button->text().replace("&&", "&").toStdString();
    const QString name = element.text(QAccessible::Name);
    if (element.role() == QAccessible::MenuItem)
        return name.section('\t', part, part).toStdString();
    return part == 0 ? name.toStdString() : "";
}

AXValue valueOf(Interface& element) {
    const QAccessible::State state = element.state();
    if (state.checkable || element.role() == QAccessible::MenuItem)
        return state.checked ? 1.0 : 0.0;
    if (element.role() == QAccessible::PageTab)
        return state.selected || state.focused ? 1.0 : 0.0;
    return element.text(QAccessible::Value).toStdString();
}

std::optional<AXValue> textAttribute(const Interface& element, std::string_view name) {
    const auto* widget = qobject_cast<const QWidget*>(element.object());
    if (name == "AXRole")
        return roleOf(element);
    if (name == "AXTitle" || name == "AXMenuItemCmdChar")
        return namePart(element, name == "AXTitle" ? 0 : 1);
    if (name == "AXDescription")
        return element.text(QAccessible::Description).toStdString();
    if (name == "AXHelp")
        return widget ? widget->toolTip().toStdString() : "";
    if (name == "AXIdentifier")
        return widget ? widget->objectName().toStdString() : "";
    return std::nullopt;
}

AXResult<AXValue> attributeOf(Interface* element, std::string_view name) {
    if (std::optional<AXValue> text = textAttribute(*element, name))
        return std::move(*text);
    if (name == "AXValue")
        return valueOf(*element);
    if (name == "AXEnabled")
        return element->state().disabled ? 0.0 : 1.0;
    if (name == "AXFocused")
        return element->state().focused ? 1.0 : 0.0;
    if (name == "AXChildren" || (name == "AXWindows" && element->object() == qApp))
        return showingChildren(element);
    if (name == "AXParent" && element->parent())
        return reference(element->parent());
    const QRectF frame = element->rect();
    if (name == "AXPosition")
        return TopLeftPoint{frame.x(), frame.y()};
    if (name == "AXSize")
        return Size{frame.width(), frame.height()};
    return failWith(axError::attributeUnsupported);
}

} // namespace

AXResult<AXValue> WidgetElements::attribute(std::uint64_t handle, std::string_view name) const {
    return find(handle).and_then([&](Interface* element) { return attributeOf(element, name); });
}

AXResult<std::int64_t> WidgetElements::childCount(std::uint64_t handle) const {
    return find(handle).map([](Interface* element) -> std::int64_t { return std::ssize(showingChildren(element)); });
}

AXResult<std::vector<AXElement>> WidgetElements::children(std::uint64_t handle, std::int64_t first,
                                                          std::int64_t count) const {
    if (first < 0 || count < 0)
        return failWith(axError::illegalArgument);
    return find(handle).map([&](Interface* element) {
        const std::vector<AXElement> all = showingChildren(element);
        const auto from = all.begin() + std::min(first, std::ssize(all));
        return std::vector(from, from + std::min(count, all.end() - from));
    });
}

AXResult<AXElement> WidgetElements::elementAt(TopLeftPoint point) const {
    const QPoint at = QPointF(point.x, point.y).toPoint();
    Interface* element = QAccessible::queryAccessibleInterface(QApplication::topLevelAt(at));
    if (!element)
        return failWith(axError::noValue);
    while (Interface* inner = element->childAt(at.x(), at.y()))
        element = inner;
    return reference(element);
}

AXResult<> WidgetElements::press(std::uint64_t handle) {
    return find(handle).and_then([&](Interface* element) -> AXResult<> {
        const QAccessibleActionInterface* actions = element->actionInterface();
        if (!actions || actions->actionNames().empty() || element->state().disabled)
            return failWith(axError::actionUnsupported);
        QTimer::singleShot(0, qApp, [handle, action = actions->actionNames().front()] {
            if (const auto pressed = find(handle))
                (*pressed)->actionInterface()->doAction(action);
        });
        return {};
    });
}

} // namespace qm::host
