#pragma once

#include "Quillmar/settings/SettingsView.h"

/// What the settings pages hold. Every item belongs to the view that it was made for, and reads from it at each redraw.
namespace qm::SettingsSections {

/// The three pages.
Form::Item general(SettingsView& view);
Form::Item picture(SettingsView& view);
Form::Item shortcuts(SettingsView& view);

/// The Picture page's sections while the mode is the proxy.
Form::Item movie(SettingsView& view);
Form::Item onScreen(SettingsView& view);
Form::Item proxy(SettingsView& view);

/// Its first section while the mode is Pro Tools' video.
Form::Item proToolsVideo(SettingsView& view);
/// What the engine does with Pro Tools' video window, given the video card that it read last.
std::string videoWindowLine(const FollowEngine& engine);

} // namespace qm::SettingsSections
