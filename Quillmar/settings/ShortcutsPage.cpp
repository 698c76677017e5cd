/*
 * Builds the shortcuts page with one row per offered action. A row's field reads and writes the
 * view's working copy under the action's raw value, so a recorded shortcut goes through edit()
 * like any other setting. The fields share one group, which lets them stop each other's
 * recordings.
 */
#include "QMCore/support/Collections.h"
#include "Quillmar/settings/SettingsSections.h"
#include "Quillmar/settings/ShortcutField.h"

namespace qm::SettingsSections {
namespace {

// Titles go with actions by position, so a new action needs its title at the same place in this
// list.
std::string label(HotKeyAction action) {
    return rowOf(std::array{"Video in front / behind", "Bypass", "On / Off", "Hide / Show video windows",
                            "Clear this send's picture", "Open Settings"},
                 action);
}

// The key is copied into both functions because they outlive this call. Clearing erases the entry,
// so an action without a shortcut has no key in the map.
Binding<std::optional<Shortcut>> entry(SettingsView& view, const std::string& key) {
    return {[&view, key] { return lookUp(view.settings().shortcuts, key); },
            [&view, key](const std::optional<Shortcut>& shortcut) {
                view.edit([&](AppSettings& s) {
                    if (shortcut)
                        s.shortcuts[key] = *shortcut;
                    else
                        s.shortcuts.erase(key);
                });
            }};
}

} // namespace

Form::Item shortcuts(SettingsView& view) {
    // Shared ownership keeps the group alive in the fields after this function returns.
    const auto group = std::make_shared<ShortcutField::Group>();
    const auto row = [&](HotKeyAction action) {
        auto* field =
            new ShortcutField(view.services.hotKeys, action, entry(view, std::string(rawValue(action))), group);
        return Form::row(Titled{label(action)}, {field, [field] { field->refresh(); }});
    };
    return Form::section("Shortcuts work in any app", mapped(offeredHotKeyActions, row),
                         "None are set until you record one. Pick keys that Pro Tools, SoundFlow and your other apps "
                         "don't use. If macOS says a key is taken, it shows here.");
}

} // namespace qm::SettingsSections
