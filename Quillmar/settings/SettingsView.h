#pragma once

#include "QMCore/model/AppSettings.h"
#include "Quillmar/settings/Form.h"
#include "Quillmar/settings/SettingsPage.h"
#include "Quillmar/settings/SettingsServices.h"

#include <QScrollArea>

namespace qm {

/// One page of the settings window. Its controls edit a working copy of the settings, which isn't reloaded while the
/// page lives; the engine is handed only the fields that were edited here, so what the menu changes meanwhile is kept.
class SettingsView : public QScrollArea {
public:
    static constexpr int pageWidth = 500;

    SettingsView(const SettingsServices& services, SettingsPage page);

    const SettingsServices services;

    /// The working copy.
    const AppSettings& settings() const { return s; }
    void edit(const std::function<void(AppSettings&)>& change);
    template <class T>
    Binding<T> bind(T AppSettings::*field) {
        return {[this, field] { return s.*field; },
                [this, field](T value) { edit([&](AppSettings& edited) { edited.*field = value; }); }};
    }

    /// The engine's count of the proxies kept. Counting lists folders, so it is done only when asked for.
    const std::string& cache() const { return cache_; }
    void refreshCache();

    void redraw();
    /// Redraws only when one of the engine's facts that the pages show has changed.
    void engineChanged();
    /// Those facts, as one text.
    static std::string signature(const FollowEngine& engine);

private:
    void showEvent(QShowEvent* event) override;
    Form::Item body();
    int pageHeight() const;

    SettingsPage page;
    AppSettings s;
    std::string cache_;
    /// The signature at the last redraw for the engine's sake.
    std::string shown;
    Form::Item form;
};

} // namespace qm
