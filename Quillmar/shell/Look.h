#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

#include <string_view>

class QLabel;
class QPainter;
class QWidget;

/// How all of the application's windows look.
namespace qm::Look {

enum class Theme { light, dark };
enum class Tone { primary, secondary, tertiary };

/// Font sizes, in points.
inline constexpr int standardSize = 13;
inline constexpr int smallSize = 11;

/// Gives the application its font, style and icon, and the palette of the desktop's theme from now on.
void install();
void setTheme(Theme theme);
Theme theme();

QFont font(int points = standardSize, QFont::Weight weight = QFont::Normal);
QColor labelColor(Tone tone = Tone::primary);
QColor systemGreen();
QColor systemRed();
QColor systemOrange();

struct LabelStyle {
    int points = standardSize;
    QFont::Weight weight = QFont::Normal;
    Tone tone = Tone::primary;
    bool wraps = false;
};

/// Plain text, whatever it holds. The layout that it is added to takes it over.
QLabel* label(std::string_view text, const LabelStyle& style = {});
/// The application's icon, as a square of that side.
QLabel* iconLabel(int side);
/// For a button's or a menu row's title, in which Qt would take "&" for a mnemonic.
QString literalTitle(std::string_view text);

/// Draws a rounded rectangle with its outline, which lies within it.
void drawPlate(QPainter& painter, const QRectF& rect, double radius, const QColor& fill,
               const QColor& outline = Qt::transparent);

/// Shows the window in front, with the keyboard.
void bringForward(QWidget& window);
/// Lets the platform's close-window key close it, as it closes every window on a Mac (⌘W).
void closesWithKey(QWidget& window);

} // namespace qm::Look
