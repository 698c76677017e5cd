#pragma once

#include "Quillmar/settings/SettingsPage.h"
#include "Quillmar/settings/SettingsServices.h"

#include <QWidget>

#include <map>
#include <optional>

namespace qm {

class SettingsView;

/// The window with the General, Picture and Shortcuts tabs. It is made for its first opening, and kept from then on.
class SettingsWindow : public QWidget {
public:
    explicit SettingsWindow(const SettingsServices& services);

    /// Brings it to the front. When it was closed, it gets fresh pages and comes back where it was, on the same tab.
    void open();
    /// To be called whenever the engine reports a change.
    void engineChanged();

private:
    QWidget* makeTabs();
    void makePages();
    void select(SettingsPage page);
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    SettingsServices services;
    std::map<SettingsPage, SettingsView*> pages;
    SettingsPage settingsTab = SettingsPage::general;
    /// Where it was last closed.
    std::optional<QPoint> place;
};

} // namespace qm
