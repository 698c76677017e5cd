/*
 * Puts the status icon on the screen in one of two ways behind one interface: a system tray icon,
 * or a small tab window at the top of the primary screen. make() tries the tray first and settles
 * the choice once. Both kinds keep the last image, so that show() redraws when the picture differs
 * and otherwise just renews the words. Clicks and hovering go out through onClick and onHover,
 * which are read at the time of the event and so can be set after make() returns.
 */
#include "Quillmar/shell/StatusItem.h"

#include "QMPlatform/follow/Drawing.h"
#include "QMPlatform/follow/Panel.h"
#include "QMPlatform/follow/PictureOverlays.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTextDocument>

namespace qm {
namespace {

constexpr const char* identifier = "statusItem";

/// Qt takes a tool tip that looks like markup for markup, and a status can hold any name.
QString plainToolTip(const std::string& text) {
    const QString plain = QString::fromStdString(text);
    // Escaping alone would show the entities as text, so the nobr tag makes Qt read the whole as
    // markup; it also keeps the line unbroken.
    return Qt::mightBeRichText(plain) ? "<nobr>" + plain.toHtmlEscaped() + "</nobr>" : plain;
}

class TrayItem final : public StatusItem, private QObject {
public:
    explicit TrayItem(const host::Desktop& desktop) : desktop(desktop) {
        // The reason for the activation is ignored, so whichever button the tray reports has the
        // same effect.
        connect(&tray, &QSystemTrayIcon::activated, this, [this] { onClick(); });
        // A tray icon needs an icon before it can be visible, so the default image is drawn ahead
        // of show().
        draw();
        tray.show();
        // The tray icon itself tells nothing of the pointer, but the window that Qt lends to the tray does.
        for (QWidget* candidate : QApplication::topLevelWidgets())
            if (candidate->inherits("QSystemTrayIconSys"))
                window = candidate;
        if (window) {
            window->setObjectName(identifier);
            window->installEventFilter(this);
        }
    }

    void show(const StatusIcon& icon) override {
        // An unchanged image skips the making of a new icon, though the words below are still set.
        if (icon.image != image) {
            image = icon.image;
            draw();
        }
        tray.setToolTip(plainToolTip(icon.toolTip));
        if (window)
            window->setAccessibleName(QString::fromStdString(icon.description));
    }

    void setHighlighted(bool) override {}

    std::optional<BottomLeftRect> frame() const override {
        // An empty geometry means that the tray doesn't tell where the icon is. make() takes that
        // as the sign to use the window instead.
        const QRect geometry = tray.geometry();
        return geometry.isEmpty() ? std::nullopt
                                  : std::optional(Drawing::fromQt(geometry, desktop.firstScreenHeight()));
    }

private:
    void draw() {
        tray.setIcon(
            Symbols::icon([image = image](QPainter& painter, const QRectF& area) { image.draw(painter, area); }));
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
            onHover(event->type() == QEvent::Enter);
        // The events are just watched; false lets the window handle them as usual.
        return false;
    }

    const host::Desktop& desktop;
    StatusIcon::Image image;
    QSystemTrayIcon tray;
    // Qt owns this window, and the QPointer turns null if Qt destroys it, which the checks before
    // its use rely on.
    QPointer<QWidget> window;
};

/// A tab that hangs from the top of the first screen.
class WindowItem final : public StatusItem, private Panel {
public:
    // A screen reader presses the button to open the menu.
    explicit WindowItem(const WindowServices& services) : Panel(services), press(new PressTarget(this, {})) {
        setWindowTitle("Quillmar Status");
        setObjectName(identifier);
        setAttribute(Qt::WA_TranslucentBackground);
        setAttribute(Qt::WA_AlwaysShowToolTips);
        setFixedSize(tabSize);
        press->setFixedSize(tabSize);
        connect(press, &QAbstractButton::clicked, this, [this] { onClick(); });
        // Without a compositor nothing is translucent, and the corners would be black.
        setMask(outline().toFillPolygon().toPolygon());
        arrange(host::statusWindowLevel,
                host::joinsAllDesktops | host::stationary | host::ignoresCycle | host::fullScreenAuxiliary);
        // A change of primary screen moves the tab over; the direct call below gives it its first
        // place before it is ordered front.
        connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { followScreen(); });
        followScreen();
        orderFront();
    }

    void show(const StatusIcon& icon) override {
        if (icon.image != image) {
            image = icon.image;
            update();
        }
        setAccessibleName(QString::fromStdString(icon.description));
        press->setAccessibleName(accessibleName());
        setToolTip(plainToolTip(icon.toolTip));
    }

    void setHighlighted(bool on) override {
        highlighted = on;
        update();
    }

    std::optional<BottomLeftRect> frame() const override { return Panel::frame(); }

private:
    static constexpr QSize tabSize{38, 28};
    /// Leaves the buttons of a window that fills the screen within reach.
    static constexpr int fromRightEdge = 120;

    static QPainterPath outline(double inset = 0) {
        constexpr double radius = 7;
        QPainterPath path;
        // The rectangle starts 14 above the window, which puts its upper round corners out of
        // sight. What remains is a tab with a straight top and two round lower corners.
        path.addRoundedRect(QRectF({}, tabSize).adjusted(inset, -2 * radius, -inset, -inset), radius, radius);
        return path;
    }

    void followScreen() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const auto place = [this](const QRect& area) {
            // On a screen 1920 wide that starts at 0, the left edge is 1920 - 120 - 38 = 1762.
            const QPoint corner(area.x() + area.width() - fromRightEdge - tabSize.width(), area.y());
            setFrameQuietly(Drawing::fromQt(QRect(corner, tabSize), services.desktop.firstScreenHeight()));
        };
        // The former screen's connection goes first, or a change to that screen would pull the tab
        // back to it. With no primary screen the tab stays where it is until the next change.
        disconnect(screenChanges);
        if (!screen)
            return;
        screenChanges = connect(screen, &QScreen::availableGeometryChanged, this, place);
        place(screen->availableGeometry());
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The whole tab is filled with the border colour, then the shape is filled again 1 further
        // in, which leaves a thin border along the sides and the bottom.
        painter.fillRect(rect(), palette().mid());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(outline(1), highlighted ? palette().midlight() : palette().window());
        // The tab, at 38 by 28, is larger than the icon's 25 by 22, so the icon is centred at full
        // size.
        image.draw(painter, rect());
    }

    void mousePressEvent(QMouseEvent*) override { onClick(); }
    void enterEvent(QEnterEvent*) override { onHover(true); }
    void leaveEvent(QEvent*) override { onHover(false); }

    PressTarget* press;
    StatusIcon::Image image;
    bool highlighted = false;
    QMetaObject::Connection screenChanges;
};

} // namespace

std::unique_ptr<StatusItem> StatusItem::make(const WindowServices& services) {
    // The item has to exist and be shown before its place can be asked for. One without a frame is
    // destroyed as this scope ends, so two icons don't remain.
    if (QSystemTrayIcon::isSystemTrayAvailable())
        if (auto item = std::make_unique<TrayItem>(services.desktop); item->frame())
            return item;
    return std::make_unique<WindowItem>(services);
}

} // namespace qm
