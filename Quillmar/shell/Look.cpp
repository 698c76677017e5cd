/*
 * Turns one table of light and dark shades into the application's palette, from which labels and
 * other colours are then taken. The palette is also the only record of the theme: theme() works it
 * out again from the lightness of two colours. install() sets style, fonts and icon, then follows
 * the desktop's theme, and a hidden window repeats that last step whenever Qt reports a change.
 */
#include "Quillmar/shell/Look.h"

#include "Quillmar/shell/FlatStyle.h"
#include "Quillmar/shell/Symbols.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QShortcut>
#include <QStyle>
#include <QToolTip>
#include <QWindow>

namespace qm::Look {
namespace {

struct Shade {
    QPalette::ColorRole role;
    QRgb light;
    QRgb dark;
};

// themeOf() relies on the first two rows: Window must be lighter than WindowText in the light
// column and darker in the dark one. QColor ignores the alpha of a QRgb, so six digits give an
// opaque colour.
constexpr Shade shades[]{{QPalette::Window, 0xf3f3f5, 0x29292c},      {QPalette::WindowText, 0x1d1d1f, 0xececee},
                         {QPalette::Base, 0xffffff, 0x1e1e20},        {QPalette::AlternateBase, 0xfafafb, 0x323236},
                         {QPalette::Text, 0x1d1d1f, 0xececee},        {QPalette::PlaceholderText, 0x6e6e73, 0xa0a0a6},
                         {QPalette::Button, 0xffffff, 0x4a4a4f},      {QPalette::ButtonText, 0x1d1d1f, 0xececee},
                         {QPalette::Highlight, 0x1f6feb, 0x2f7df6},   {QPalette::HighlightedText, 0xffffff, 0xffffff},
                         {QPalette::Link, 0x0b5fd6, 0x6aa9ff},        {QPalette::LinkVisited, 0x0b5fd6, 0x6aa9ff},
                         {QPalette::ToolTipBase, 0xfafafb, 0x323236}, {QPalette::ToolTipText, 0x1d1d1f, 0xececee},
                         {QPalette::Light, 0xffffff, 0x55555a},       {QPalette::Midlight, 0xe2e2e6, 0x3e3e42},
                         {QPalette::Mid, 0xc9c9ce, 0x56565b},         {QPalette::Dark, 0xa9a9af, 0x75757b},
                         {QPalette::Shadow, 0x8a8a90, 0x000000},      {QPalette::BrightText, 0xffffff, 0xffffff}};

// Tones map to palette roles, not to fixed colours, so a label that uses one changes with the
// theme by itself.
QPalette::ColorRole roleOf(Tone tone) {
    if (tone == Tone::primary)
        return QPalette::WindowText;
    return tone == Tone::secondary ? QPalette::PlaceholderText : QPalette::Dark;
}

// A window of 0x29292c behind text of 0xececee is dark; equal lightness counts as light.
Theme themeOf(const QPalette& palette) {
    return palette.window().color().lightness() < palette.windowText().color().lightness() ? Theme::dark : Theme::light;
}

void followDesktopTheme() {
    // An empty palette resolves to the desktop's.
    QApplication::setPalette(QPalette());
    // The palette must have been reset by now, or our own shades would be judged instead of the
    // desktop's. A theme name without "dark" settles nothing, and the palette decides.
    const bool darkByName = qEnvironmentVariable("GTK_THEME").contains("dark", Qt::CaseInsensitive);
    setTheme(darkByName ? Theme::dark : themeOf(QApplication::palette()));
}

/// Qt tells only windows that the desktop's theme has changed, so this one is never shown.
class ThemeListener final : public QWindow {
    bool event(QEvent* event) override {
        if (event->type() == QEvent::ThemeChange)
            followDesktopTheme();
        return QWindow::event(event);
    }
};

} // namespace

void install() {
    // The application takes ownership of the style, hence release().
    QApplication::setStyle(makeFlatStyle().release());
    QApplication::setFont(font());
    QToolTip::setFont(font(smallSize + 1));
    QApplication::setWindowIcon(Symbols::applicationIcon());
    followDesktopTheme();
    // Held as a QObject because QWindow's own setParent() takes only a window. As a child of the
    // application it is destroyed along with it.
    QObject* listener = new ThemeListener;
    listener->setParent(qApp);
}

void setTheme(Theme theme) {
    QPalette palette;
    for (const Shade& shade : shades)
        palette.setColor(shade.role, theme == Theme::dark ? shade.dark : shade.light);
    // setColor() without a group fills all of them, so the disabled shades must come afterwards.
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, palette.dark().color());
    palette.setColor(QPalette::Disabled, QPalette::Highlight, palette.mid().color());
    QApplication::setPalette(palette);
    QToolTip::setPalette(palette);
}

Theme theme() {
    return themeOf(QApplication::palette());
}

QFont font(int points, QFont::Weight weight) {
    QFont font("Inter");
    font.setStyleHint(QFont::SansSerif);
    font.setHintingPreference(QFont::PreferVerticalHinting);
    // Set in pixels, so the size doesn't vary with the screen's DPI as a Qt point size would. The
    // style hint above guides the choice of a substitute when the family isn't installed.
    font.setPixelSize(points);
    font.setWeight(weight);
    return font;
}

QColor labelColor(Tone tone) {
    return QApplication::palette().color(QPalette::Active, roleOf(tone));
}

// Chosen anew at each call; a colour that a caller keeps doesn't follow a later change of theme.
QColor systemGreen() {
    return theme() == Theme::dark ? QColor(50, 215, 75) : QColor(40, 205, 65);
}

QColor systemRed() {
    return theme() == Theme::dark ? QColor(255, 69, 58) : QColor(255, 59, 48);
}

QColor systemOrange() {
    return theme() == Theme::dark ? QColor(255, 159, 10) : QColor(230, 126, 0);
}

QLabel* label(std::string_view text, const LabelStyle& style) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    // A string_view need not end in a null character, so the length goes along.
    label->setText(QString::fromUtf8(text.data(), std::ssize(text)));
    label->setFont(font(style.points, style.weight));
    label->setForegroundRole(roleOf(style.tone));
    label->setWordWrap(style.wraps);
    return label;
}

QLabel* iconLabel(int side) {
    auto* label = new QLabel;
    label->setPixmap(Symbols::applicationIcon().pixmap(side));
    return label;
}

QString literalTitle(std::string_view text) {
    return QString::fromUtf8(text.data(), std::ssize(text)).replace('&', "&&");
}

void drawPlate(QPainter& painter, const QRectF& rect, double radius, const QColor& fill, const QColor& outline) {
    // The pen is one unit wide and centred on its path. For a rectangle from 0 to 10 the path runs
    // from 0.5 to 9.5, and the outline just reaches the edges. Without an outline the fill takes
    // the whole rectangle.
    const double inset = outline.alpha() > 0 ? 0.5 : 0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(outline);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    painter.restore();
}

void bringForward(QWidget& window) {
    // Clears only the minimized bit, so a maximized window stays maximized.
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
}

void closesWithKey(QWidget& window) {
    // The window owns the shortcut, which therefore lives exactly as long as it does.
    QObject::connect(new QShortcut(QKeySequence::Close, &window), &QShortcut::activated, &window, &QWidget::close);
}

} // namespace qm::Look
