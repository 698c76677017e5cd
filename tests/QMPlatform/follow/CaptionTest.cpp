/*
 * Checks that a caption paints the same pixels as Qt's own text layout. One caption takes a run of
 * strings in turn, and after each its image is compared with a reference that QPainter draws with
 * the same font, size and pixel ratio. The strings go from near neighbours to other scripts and
 * overlong text, so whatever the caption reuses between similar words has to stay invisible.
 */
#include "QMPlatform/follow/Drawing.h"
#include "QMPlatform/follow/PictureOverlays.h"
#include "tests/support/TestApplication.h"

#include <QFontDatabase>
#include <QImage>
#include <QPainter>

#include <fmt/core.h>
#include <gtest/gtest.h>

namespace qm {
namespace {

/// As the picture's label has them, for a window 1280 points wide.
class CaptionTest : public ::testing::Test {
protected:
    void make(Caption& caption) const {
        caption.setFont(Drawing::sized(QFontDatabase::systemFont(QFontDatabase::FixedFont), 16, QFont::DemiBold));
        caption.resize(1248, 27);
    }

    /// As Qt lays out and draws the words itself.
    static QImage laidOutByQt(const Caption& caption, const QString& words) {
        // The size is in device pixels, and the ratio set next lets the painter work in points: at
        // a ratio of 2, 1248 by 27 points become 2496 by 54 pixels.
        QImage image(caption.size() * caption.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(caption.devicePixelRatio());
        image.fill(Qt::transparent);
        QPainter painter(&image);
        const QRect area(QPoint(), caption.size());
        painter.fillRect(area, Drawing::black(0.55F));
        painter.setPen(Qt::white);
        painter.setFont(caption.font());
        painter.drawText(area - QMargins(4, 0, 4, 0), flags, words);
        return image;
    }

    static constexpr int flags = Qt::AlignVCenter | Qt::TextSingleLine;
    testing::TestApplication application;
};

TEST_F(CaptionTest, ItsWordsLookAsQtWouldLayThemOut) {
    std::vector<QString> shown;
    // Neighbours differ only in their last digits, as from 00:59:58:23 at frame 23 to 00:59:59:00
    // at frame 24.
    for (int frame = 0; frame < 60; ++frame)
        shown.push_back(QString::fromStdString(
            fmt::format("Quillmar · Following RX · tab 1 · 00:59:{:02}:{:02}", 58 + frame / 24, frame % 24)));
    const QString later = "Quillmar · Following RX · tab 1 · 01:00:00:12";
    for (const QString& words : {
             later + " · past the end of the movie",
             QString("Quillmar · Following RX · tab 2 · 01:00:00:12"),
             QString("Quillmar · Following RX · tab 2 · 01:00:00:13"),
             // Letters of other fonts, marks that join the letter before them, and words from the right.
             QString("Quillmar · Following RX · tab 2 · Über Straße 01:00:00:13"),
             QString("Quillmar · Following RX · tab 2 · 録音 01:00:00:13"),
             QString("Quillmar · Following RX · tab 2 · e\u0301te\u0301 01:00:00:13"),
             QString("Quillmar · Following RX · tab 2 · שלום 01:00:00:13"),
             // Longer than the caption is wide.
             QString("Quillmar · Following RX · tab 2 · ") + QString(120, u'8'),
             QString("Quillmar · Following RX · tab 2 · ") + QString(120, u'9'),
             QString("Quillmar · Following RX"),
             QString("Watching"),
         })
        shown.push_back(words);

    // Keep one object for the whole loop: a fresh caption for each string would hold nothing of
    // the words before, and pixels left over from them would go unnoticed.
    Caption caption(nullptr, 0.55F, flags);
    make(caption);
    for (const QString& words : shown) {
        caption.setText(words);
        ASSERT_TRUE(caption.image() == laidOutByQt(caption, words)) << words.toStdString();
    }
}

} // namespace
} // namespace qm
