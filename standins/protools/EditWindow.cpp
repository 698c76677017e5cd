/*
 * Shows a session in a window with a banner, counters and a timeline, and mirrors the window and
 * its menu in the accessibility tree. The owner passes in what to do and what to ask as functions,
 * and calls display whenever the session changes. The window keeps no copy of the session outside
 * its widgets, and the state of the video window is asked for each time it is needed.
 */
#include "standins/protools/EditWindow.h"

#include "standins/common/Widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenuBar>

#include <fmt/core.h>

namespace qm::standin {
namespace {

Element& addElement(Element& parent, const std::string& role, const std::string& title = {}) {
    return parent.add({{"AXRole", role}, {"AXTitle", title}});
}

// Plain text shows a session name that contains markup as it is. The label has no parent yet; the
// layout it is added to gives it one, which then deletes it.
QLabel* plainLabel(const char* style) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

} // namespace

EditWindow::EditWindow(Element& application, const Actions& actions)
    : title(plainLabel("color: #e4e6ea; font-weight: 600")),
      counters(plainLabel("color: #8fdc9b; font-family: monospace")), timeline(new Timeline(actions.select)) {
    auto* banner = new QWidget;
    banner->setStyleSheet("background: #18191c");
    auto* row = new QHBoxLayout(banner);
    row->addWidget(title, 1);
    row->addWidget(counters);

    // The central widget has to be set before the column is built on it, and the window owns it
    // from here on.
    setCentralWidget(new QWidget);
    auto* column = new QVBoxLayout(centralWidget());
    column->setContentsMargins({});
    column->setSpacing(0);
    column->addWidget(banner);
    column->addWidget(timeline, 1);
    setGeometry(40, 60, 760, 280);

    addWindowMenu(application, actions);
    addElement(application, "AXWindow")
        .compute("AXTitle", [this] { return windowTitle().toStdString(); })
        .computeFrame([this] { return screenFrame(*this); });
    // Starts in the state without a session, so the title and labels are never left blank.
    display(std::nullopt);
}

void EditWindow::display(const std::optional<ProToolsSession>& session) {
    const auto text = QString::fromStdString;
    timeline->display(session);
    setWindowTitle(session ? text("Edit: " + session->name) : "Pro Tools");
    // The {:g} format drops trailing zeros: 48000 gives "48 kHz" and 44100 gives "44.1 kHz".
    title->setText(session ? text(fmt::format("{} · {} · {:g} kHz", session->name, session->rate,
                                              static_cast<double>(session->sampleRate) / 1000))
                           : "No session is open");
    counters->setText(session ? text(fmt::format("Start {}  End {}", timecodeText(*session, session->in),
                                                 timecodeText(*session, session->out)))
                              : "");
}

void EditWindow::addWindowMenu(Element& application, const Actions& actions) {
    QMenu* menu = menuBar()->addMenu("Window");
    QAction* video = menu->addAction("Video");
    video->setCheckable(true);
    // The tick is refreshed just before the menu shows, as the video window may have changed by
    // other means. setChecked doesn't emit triggered, so this can't toggle the video. The
    // functions are captured by copy because they are called long after the constructor's argument
    // may be gone.
    connect(menu, &QMenu::aboutToShow, video, [video, isOpen = actions.videoIsOpen] { video->setChecked(isOpen()); });
    connect(video, &QAction::triggered, video, [toggle = actions.toggleVideo] { toggle(); });

    Element& barItem = addElement(addElement(application, "AXMenuBar"), "AXMenuBarItem", "Window");
    addElement(addElement(barItem, "AXMenu"), "AXMenuItem", "Video")
        .compute("AXMenuItemMarkChar",
                 [isOpen = actions.videoIsOpen]() -> host::AXResult<host::AXValue> {
                     // An unticked item reports that it has no value, which differs from an empty
                     // string.
                     if (!isOpen())
                         return failWith(host::axError::noValue);
                     return std::string("✓");
                 })
        .onPress(actions.toggleVideo);
}

} // namespace qm::standin
