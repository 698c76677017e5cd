/*
 * Checks the status icon in two stages: what StatusIcon::of makes of a set of facts, compared as
 * plain values, and then what Image::draw paints, searched for colours in an off-screen image. The
 * two stages share no data, so a wrong choice and a wrong drawing fail apart. The stored cue style
 * is checked on its own, against defaults held in memory.
 */
#include "Quillmar/shell/StatusIcon.h"

#include "Quillmar/shell/Look.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/TestApplication.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace qm::testing {
namespace {

using Cue = HandleCue::State;
using Image = StatusIcon::Image;

TEST(StatusIcon, ShowsAndSaysTheState) {
    struct Case {
        StatusIcon::Facts facts;
        Image image;
        std::string toolTip;
    };
    const engineState::Following following;
    // The cases fix what yields to what: Off hides a bypass, following hides a found update in
    // both icon and tool tip, and a cue needs menuBarCue. A proxy fraction, 0.4 here, puts its
    // ring in the symbol's place and empties the tool tip, yet keeps the cue.
    const Case cases[]{{{}, {Symbol::filmStack}, "Quillmar · S"},
                       {{.state = following}, {Symbol::filmFill}, "Quillmar · S"},
                       {{.state = engineState::Problem{}}, {Symbol::exclamationmarkTriangle}, "Quillmar · S"},
                       {{.state = following, .bypassed = true}, {Symbol::pauseRectangle}, "Quillmar · S"},
                       {{.state = engineState::Off{}, .bypassed = true}, {Symbol::film}, "Quillmar · S"},
                       {{.update = UpdateFound{}}, {Symbol::filmStack, true}, "Quillmar · S · update available"},
                       {{.state = following, .update = UpdateFound{}}, {Symbol::filmFill}, "Quillmar · S"},
                       {{.state = following, .cue = Cue::clip}, {Symbol::filmFill}, "Quillmar · S"},
                       {{.state = following, .menuBarCue = true, .cue = Cue::clip},
                        {Symbol::filmFill, false, Cue::clip},
                        "Quillmar · S · in the clip"},
                       {{.proxyFraction = 0.4, .update = UpdateFound{}, .menuBarCue = true, .cue = Cue::handle},
                        {StatusIcon::Ring{0.4}, false, Cue::handle},
                        ""}};
    for (Case each : cases) {
        SCOPED_TRACE(each.toolTip);
        each.facts.statusText = "S";
        const StatusIcon icon = StatusIcon::of(each.facts);
        EXPECT_EQ(icon.image, each.image);
        EXPECT_EQ(icon.toolTip, each.toolTip);
    }
}

TEST(StatusIcon, DrawsTheCueInItsStyleAndTheThemesColours) {
    const TestApplication application;
    // True if at least one pixel has exactly this colour. The mask of a colour that isn't expected
    // in the icon stands for "no match", so a difference between the two masks means a hit.
    const auto shows = [](const Image& icon, const QColor& color) {
        // Twice the pixels at a ratio of 2 let the painter work in the icon's own units.
        QImage drawn((icon.size() * 2).toSize(), QImage::Format_ARGB32);
        drawn.setDevicePixelRatio(2);
        drawn.fill(Qt::transparent);
        QPainter painter(&drawn);
        icon.draw(painter, {{}, icon.size()});
        painter.end();
        return drawn.createMaskFromColor(color.rgba()) != drawn.createMaskFromColor(qRgb(1, 2, 3));
    };
    const Image outlined{Symbol::filmFill, false, Cue::handle, CueStyle::outline};
    const Image tinted{Symbol::filmFill, false, Cue::clip, CueStyle::tinted};

    // The theme is shared state, and the label colour is asked for anew after each change, so the
    // theme has to be set first.
    Look::setTheme(Look::Theme::dark);
    EXPECT_GT(Look::labelColor().lightness(), 200);
    EXPECT_TRUE(shows(outlined, Look::labelColor()) && shows(outlined, QColor::fromRgbF(0.98F, 0.5F, 0.47F)));
    Look::setTheme(Look::Theme::light);
    EXPECT_TRUE(shows(outlined, Look::labelColor()) && shows(outlined, QColor::fromRgbF(0.84F, 0.33F, 0.31F)));
    EXPECT_TRUE(shows(tinted, Look::systemGreen()) && !shows(tinted, Look::labelColor()));
    // A ring at 0 has no progress to show, but it must still paint something.
    EXPECT_TRUE(shows({StatusIcon::Ring{0}}, Look::labelColor()));
}

// Nothing stored and a capital T both give the outline.
TEST(CueStyle, IsTintedOnlyByThatVeryWord) {
    MemoryDefaults defaults;
    EXPECT_EQ(storedCueStyle(defaults), CueStyle::outline);
    defaults.set(cueStyleKey, std::string("Tinted"));
    EXPECT_EQ(storedCueStyle(defaults), CueStyle::outline);
    defaults.set(cueStyleKey, std::string("tinted"));
    EXPECT_EQ(storedCueStyle(defaults), CueStyle::tinted);
}

} // namespace
} // namespace qm::testing
