/*
 * Shows one settings page at a time below a row of tabs and lets the window take that page's size.
 * Opening a hidden window replaces the pages, so their working copies start from the engine's
 * current settings. A tab then hides one page and shows another, and reports from the engine go to
 * the page in view.
 */
#include "Quillmar/settings/SettingsWindow.h"

#include "Quillmar/settings/FormControls.h"
#include "Quillmar/settings/SettingsView.h"
#include "Quillmar/shell/Look.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScreen>

namespace qm {
namespace {

class Toolbar final : public QWidget {
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().alternateBase());
        painter.fillRect(0, height() - 1, width(), 1, palette().midlight());
    }
};

} // namespace

SettingsWindow::SettingsWindow(const SettingsServices& services)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      services(services) {
    setWindowTitle("Quillmar Settings");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins({});
    column->setSpacing(0);
    // The window follows its layout's size, so showing a page of another height resizes it and
    // leads to resizeEvent().
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(makeTabs());
    Look::closesWithKey(*this);
}

void SettingsWindow::open() {
    if (!isVisible()) {
        makePages();
        // Without this the rectangle would still have the size from before the new pages, and the
        // centre would be worked out wrongly.
        layout()->activate();
        move(place.value_or(screen()->availableGeometry().center() - rect().center()));
    }
    Look::bringForward(*this);
}

// Before the first opening there are no pages and at() would throw; a visible window has been
// through makePages().
void SettingsWindow::engineChanged() {
    // A page that is out of sight catches up when it comes on screen.
    if (isVisible())
        pages.at(settingsTab)->engineChanged();
}

QWidget* SettingsWindow::makeTabs() {
    auto* toolbar = new Toolbar;
    auto* row = new QHBoxLayout(toolbar);
    row->setContentsMargins(0, 6, 0, 7);
    row->setSpacing(2);
    row->addStretch();
    for (const SettingsPage page : allSettingsPages) {
        auto* tab = new ToolbarTab(Look::literalTitle(rawValue(page)), symbol(page));
        // Checked before the signal is connected: select() would otherwise run while the map of
        // pages is still empty.
        tab->setChecked(page == settingsTab);
        connect(tab, &QAbstractButton::toggled, [this, page](bool chosen) {
            if (chosen)
                select(page);
        });
        row->addWidget(tab);
    }
    row->addStretch();
    return toolbar;
}

void SettingsWindow::makePages() {
    for (const SettingsPage page : allSettingsPages) {
        // The first time the old entry is null, which delete accepts. Later, deleting the old page
        // also takes it out of the layout.
        delete std::exchange(pages[page], new SettingsView(services, page));
        layout()->addWidget(pages[page]);
        pages[page]->setVisible(page == settingsTab);
    }
}

// The old page is hidden first, so the layout never has to make room for two.
void SettingsWindow::select(SettingsPage page) {
    pages.at(std::exchange(settingsTab, page))->hide();
    pages.at(page)->show();
}

void SettingsWindow::closeEvent(QCloseEvent*) {
    place = pos();
}

// With the screen ending at 800 and the window at 850, it moves up by 50, but not above the top of
// the available area.
void SettingsWindow::resizeEvent(QResizeEvent*) {
    // A taller page must not push its own end off the screen.
    const QRect room = screen()->availableGeometry();
    const int overhang = geometry().bottom() - room.bottom();
    if (isVisible() && overhang > 0)
        move(x(), std::max(room.top(), y() - overhang));
}

} // namespace qm
