/*
 * Builds the On screen section: where the video sits, its borders, its label, and what happens
 * when another app comes to the front. Each control is bound to one field of the settings through
 * the view, so a choice is written there and read back at the next redraw.
 */
#include "Quillmar/settings/SettingsSections.h"

namespace qm::SettingsSections {
namespace {

// Both texts are picked by the position of `choice`, so the two arrays must keep the order of the
// enum's values and have an entry for each.
Titled anotherAppLabel(AnotherAppInFront choice) {
    constexpr std::array lines{"The picture steps aside; Pro Tools' video shows.", "No video at all in other apps.",
                               "The picture stays up."};
    constexpr std::array infos{
        "The picture steps aside and Pro Tools' video window shows, as it would without Quillmar. Back in RX, "
        "SpectraLayers or Acoustica, the picture returns on the right frame.",
        "The picture steps aside, and Pro Tools' video window stays closed too: no video at all while you're in Mail, "
        "Safari or any other app. Pro Tools' window comes back when Pro Tools is in front, and the picture when your "
        "audio editor is.",
        "The picture stays up whatever app is in front."};
    return {.title = "When you switch to another app", .line = rowOf(lines, choice), .info = rowOf(infos, choice)};
}

} // namespace

// Only the last row has a function for its label, because its text depends on the current choice;
// the other labels are fixed.
Form::Item onScreen(SettingsView& view) {
    return Form::section(
        "On screen",
        {Form::row(Titled{"Video"}, Form::segments(view.bind(&AppSettings::placement),
                                                   {{"In front", VideoPlacement::front},
                                                    {"Behind (modules on top)", VideoPlacement::behind}})),
         Form::row(Titled{"Handles border", "Red in the handles, green in the clip."},
                   Form::toggle(view.bind(&AppSettings::handlesBorder))),
         Form::row(Titled{"Border", "Thick keeps the handles in the corner of your eye with the picture small."},
                   Form::segments(view.bind(&AppSettings::borderSize), allBorderSizes)),
         Form::row(Titled{"Label on the picture", "Editor · tab · timecode."},
                   Form::toggle(view.bind(&AppSettings::showLabel))),
         Form::row([&view] { return anotherAppLabel(view.settings().anotherAppInFront); },
                   Form::popUp(view.bind(&AppSettings::anotherAppInFront), allAnotherAppInFront))});
}

} // namespace qm::SettingsSections
