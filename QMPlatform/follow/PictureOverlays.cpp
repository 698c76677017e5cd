#include "QMPlatform/follow/PictureOverlays.h"

#include "QMPlatform/follow/Drawing.h"

#include <QAccessibleWidget>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace qm {
namespace {

constexpr QMargins textMargins(4, 0, 4, 0);
constexpr int ampleHeight = 10000;

/// Its words are read when they are asked for. While the picture plays they change with each frame, too often to be
/// announced.
class CaptionElement final : public QAccessibleWidget {
public:
    explicit CaptionElement(Caption& caption) : QAccessibleWidget(&caption, QAccessible::StaticText) {}

    QString text(QAccessible::Text kind) const override {
        return kind == QAccessible::Name ? static_cast<const Caption*>(widget())->text()
                                         : QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* captionElement(const QString&, QObject* object) {
    auto* caption = dynamic_cast<Caption*>(object);
    return caption ? new CaptionElement(*caption) : nullptr;
}

} // namespace

Caption::Caption(QWidget* parent, float groundAlpha, int flags)
    : QWidget(parent), groundAlpha(groundAlpha), flags(flags) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Qt asks the factory added last first, and may have added one of its own since the last caption was made.
    QAccessible::removeFactory(captionElement);
    QAccessible::installFactory(captionElement);
}

void Caption::setText(const QString& text) {
    text_ = text;
    if (text != madeText)
        update();
}

void Caption::setTextForNextPaint(const QString& text) {
    text_ = text;
}

int Caption::heightForWidth(int width) const {
    return fontMetrics().boundingRect(QRect(0, 0, width, ampleHeight) - textMargins, flags, text_).height();
}

const QImage& Caption::image() {
    const double scale = devicePixelRatio();
    const QSize pixels = (size().toSizeF() * scale).toSize();
    const bool sameGround = made.size() == pixels && made.devicePixelRatio() == scale && madeFont == font();
    if (sameGround && madeText == text_)
        return made;
    if (!sameGround) {
        made = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        made.setDevicePixelRatio(scale);
        letters = QFontInfo(font()).fixedPitch() ? QRawFont::fromFont(font()) : QRawFont();
        madeFont = font();
    }
    made.fill(Qt::transparent);
    QPainter painter(&made);
    painter.fillRect(rect(), Drawing::black(groundAlpha));
    painter.setPen(Qt::white);
    painter.setFont(font());
    if (drawsPlainly(text_))
        drawPlainly(painter, rect() - textMargins, text_);
    else
        painter.drawText(rect() - textMargins, flags, text_);
    madeText = text_;
    return made;
}

/// One line from the left in a fixed-pitch font, of letters that the font has, none of them marks that join the letter
/// before: such words are set letter after letter, each its glyph, and need no shaping.
bool Caption::drawsPlainly(const QString& words) const {
    const bool fromTheLeft =
        (flags & Qt::TextSingleLine) && !(flags & (Qt::AlignRight | Qt::AlignHCenter | Qt::AlignJustify));
    return fromTheLeft && letters.isValid() && !words.isRightToLeft() &&
           std::ranges::all_of(words, [this](QChar letter) {
               return letter.isPrint() && !letter.isSurrogate() && !letter.isMark() &&
                      letters.supportsCharacter(letter);
           });
}

/// While the picture plays, its label's words change with each frame, since they show the timecode. Set this way, they
/// come out as Qt lays them out, and sooner.
void Caption::drawPlainly(QPainter& painter, const QRect& area, const QString& words) const {
    const QList<quint32> glyphs = letters.glyphIndexesForString(words);
    const QList<QPointF> advances = letters.advancesForGlyphIndexes(glyphs);
    const double height = letters.ascent() + letters.descent();
    QPointF at(area.left(), area.top() + (area.height() - height) / 2 + letters.ascent());
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    for (const QPointF& advance : advances) {
        positions.push_back(at);
        at += advance;
    }
    QGlyphRun run;
    run.setRawFont(letters);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    painter.setClipRect(area);
    painter.drawGlyphRun({}, run);
}

/// Laying out its words takes longer than the rest of a picture's painting, and so is done only when they change.
void Caption::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPointF(0, 0), image());
}

PressTarget::PressTarget(QWidget* parent, const QString& name) : QAbstractButton(parent) {
    setAccessibleName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

GripView::GripView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void GripView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Drawing::roundStroke(Drawing::white(0.75F), 1.5));
    painter.translate(width(), height());
    for (const double reach : {4.0, 8.5, 13.0})
        painter.drawLine(QPointF(-reach, -1.5), QPointF(-1.5, -reach));
}

} // namespace qm
