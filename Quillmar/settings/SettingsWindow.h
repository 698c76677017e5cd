#pragma once

#include "Quillmar/settings/SettingsServices.h"

#include <QWidget>

namespace qm {

class SettingsTabs;

/// The window with the General, Picture and Shortcuts tabs. It is made for its first opening, and kept from then on.
class SettingsWindow : public QWidget {
public:
    explicit SettingsWindow(const SettingsServices& services);

    /// Brings it to the front. When it was closed, it gets fresh pages and comes back where it was, on the same tab.
    void open();
    /// To be called whenever the engine reports a change.
    void engineChanged();

private:
    void closeEvent(QCloseEvent* event) override;

    SettingsServices services;
    SettingsTabs* settingsTabs = nullptr;
    int settingsTab = 0;
};

} // namespace qm
