/*
 * Builds the welcome panel and keeps its three step marks up to date while it is open. The
 * constructor lays the panel out and refreshes it once, which also sets the height that placing it
 * needs. Showing it places it, brings it forward and starts a one-second timer that refreshes
 * again, so a change made in another application appears without a click. When the dialog
 * finishes, the timer stops and the owner is told.
 */
#include "Quillmar/shell/GettingStartedWindow.h"

#include "QMCore/model/FirstRun.h"
#include "QMCore/support/Addresses.h"
#include "QMCore/support/Numbers.h"
#include "QMPlatform/model/Accessibility.h"
#include "Quillmar/shell/Look.h"
#include "Quillmar/shell/Symbols.h"

#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTextLayout>
#include <QtMath>

#include <fmt/core.h>

namespace qm {
namespace {

constexpr int margin = 20;
constexpr int iconSide = 64;
constexpr int iconSpacing = 16;
constexpr int textSize = Look::smallSize + 1;

/// Wrapping text with the menu-bar icon in the middle of a sentence, drawn sharp and in the theme's colour.
class TextWithIcon final : public QWidget {
public:
    // Lays the text out once for a fixed width. The icon's position is the index of the first gap
    // character: after "Look for ", which has 9 characters, the gap takes 9 to 13.
    TextWithIcon(const QString& before, const QString& after, int width)
        : text(before + gap + after, Look::font(textSize)), iconPosition(static_cast<int>(before.size())) {
        double height = 0;
        text.beginLayout();
        // Each new line goes on where the last one broke, and an invalid line means that the text
        // is used up. One extra point separates the lines.
        for (QTextLine line = text.createLine(); line.isValid(); line = text.createLine()) {
            line.setLineWidth(width);
            line.setPosition({0, height});
            height += line.height() + 1;
        }
        text.endLayout();
        // Rounded up, so that a fractional height does not clip the last line.
        setFixedSize(width, qCeil(height));
        // Painted text is invisible to a screen reader, so the sentence is given again with words
        // in place of the icon.
        setAccessibleName(before + "the Quillmar menu bar icon" + after);
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        text.draw(&painter, {});
        // The no-break spaces hold together, so the line with the first of them has the whole gap.
        const QTextLine line = text.lineForTextPosition(iconPosition);
        const double middle = (line.cursorToX(iconPosition) + line.cursorToX(iconPosition + gapLength)) / 2;
        // Centred across the gap, with its lower edge 3 below the baseline: the top is at baseline
        // + 3 - 15, or 12 above it.
        const QRect area(qRound(middle) - side / 2, qRound(line.y() + line.ascent()) + descent - side, side, side);
        Symbols::draw(painter, Symbol::filmStack, area, Look::labelColor());
    }

    static constexpr int side = 15;
    static constexpr int descent = 3;
    /// No-break spaces, as wide together as the icon.
    static constexpr int gapLength = 5;
    // Must stay declared before the text, whose initialiser already reads it.
    const QString gap{gapLength, QChar::Nbsp};
    QTextLayout text;
    int iconPosition;
};

// The width left beside the application icon: the window's width less 40 for the margins, 64 for
// the icon and 16 for the spacing.
QWidget* withIcon(const QString& before, const QString& after) {
    return new TextWithIcon(before, after, GettingStartedWindow::width - 2 * margin - iconSide - iconSpacing);
}

QPushButton* button(const char* title, std::function<void()> pressed) {
    auto* made = new QPushButton(title);
    // In a dialog a push button would otherwise become the default when focused, and take the
    // Return key from Done.
    made->setAutoDefault(false);
    QObject::connect(made, &QPushButton::clicked, std::move(pressed));
    return made;
}

// Expects a column that is already filled, because the stretch must come last to push the rows up
// when the picture is the taller of the two.
QLayout* besideAtTheTop(QWidget* picture, int spacing, QVBoxLayout* column) {
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->setSpacing(spacing);
    row->addWidget(picture, 0, Qt::AlignTop);
    row->addLayout(column, 1);
    return row;
}

QLayout* topRow() {
    auto* column = new QVBoxLayout;
    column->setSpacing(8);
    column->addWidget(Look::label("Welcome to Quillmar", {.points = Look::standardSize + 2, .weight = QFont::Bold}));
    column->addWidget(withIcon("Quillmar runs in your menu bar. Look for ",
                               " up by the clock. Its menu has everything, Settings included."));
    return besideAtTheTop(Look::iconLabel(iconSide), iconSpacing, column);
}

QLayout* step(QWidget* mark, int number, std::string_view title, std::string_view detail, QWidget* extra = nullptr) {
    mark->setObjectName(QString("step%1").arg(number));
    QLabel* heading = Look::label(fmt::format("{}. {}", number, title), {.weight = QFont::Bold});
    // As tall as the mark, so that the heading's text is centred on the circle beside it.
    heading->setFixedHeight(mark->height());
    auto* column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(heading);
    column->addWidget(Look::label(detail, {.points = textSize, .wraps = true}));
    if (extra)
        column->addWidget(extra, 0, Qt::AlignLeft);
    return besideAtTheTop(mark, 10, column);
}

QLabel* footer() {
    return Look::label(fmt::format("This window shows once. Bring it back with Getting Started… in the menu, or by "
                                   "opening Quillmar again.\n\nStill stuck? Choose Send Log… in the menu, or email {}.",
                                   addresses::supportEmail),
                       {.points = textSize, .tone = Look::Tone::secondary, .wraps = true});
}

// The layout is activated first so that a button just hidden or shown counts. The labels wrap, so
// the height can only be asked for a given width.
void fitToContent(QWidget& panel) {
    panel.layout()->activate();
    panel.setFixedSize(GettingStartedWindow::width, panel.layout()->totalHeightForWidth(GettingStartedWindow::width));
}

} // namespace

/// An empty circle that becomes a green tick.
class GettingStartedWindow::Mark final : public QWidget {
public:
    Mark() { setFixedSize(22, 22); }

    // Called at every refresh, so it must stay cheap and harmless when nothing has changed.
    void setDone(bool isDone) {
        done = isDone;
        setAccessibleName(done ? "Done" : "To do");
        update();
    }

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        Symbols::draw(painter, done ? Symbol::checkmarkCircleFill : Symbol::circle, rect(),
                      done ? Look::systemGreen() : Look::labelColor(Look::Tone::tertiary));
    }

    bool done = false;
};

// Marks and buttons are made without a parent; layOut puts them into the panel's layout, which
// makes the panel their owner. It must therefore run before refresh, which measures that layout.
GettingStartedWindow::GettingStartedWindow(const EngineHost& services, Calls calls)
    : services(services), calls(std::move(calls)), panel(std::make_unique<QDialog>()), accessMark(new Mark),
      movieMark(new Mark), sendMark(new Mark),
      accessButton(button("Open System Settings…", [this] { allowPressed(); })),
      settingsButton(button("Open Settings…", [this] { settingsPressed(); })) {
    panel->setWindowTitle("Getting Started");
    Look::closesWithKey(*panel);
    // Done, the close button and the closing key all end in this signal, so the clean-up has a
    // single place.
    QObject::connect(panel.get(), &QDialog::finished, [this] { windowWillClose(); });
    layOut();
    refresh();
}

// Defined here, where QDialog is a complete type, as deleting the panel requires.
GettingStartedWindow::~GettingStartedWindow() = default;

// Takes the status item's frame, if there is one. The panel is placed before it appears, so it
// does not jump.
void GettingStartedWindow::show(const std::optional<BottomLeftRect>& near) {
    place(near);
    bringForward();
    timer = services.scheduler.main().every(1, [this] { refresh(); });
}

void GettingStartedWindow::bringForward() {
    Look::bringForward(*panel);
}

void GettingStartedWindow::layOut() {
    auto* stack = new QVBoxLayout(panel.get());
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(0);
    stack->addLayout(topRow());
    stack->addSpacing(20);
    stack->addLayout(step(accessMark, 1, "Allow Accessibility",
                          "Quillmar uses it to read where your editor is playing. It's a read-only app: it never edits "
                          "your audio or controls your session's playback.",
                          accessButton));
    stack->addSpacing(14);
    stack->addLayout(step(movieMark, 2, "Open a session with video",
                          "Quillmar shows the movie that's on your Pro Tools video track. There's nothing to pick or "
                          "set up. If your movie is on a separate drive, macOS may ask for permission to use it."));
    stack->addSpacing(14);
    stack->addLayout(step(sendMark, 3, "Send clips from Pro Tools",
                          "Use RX Connect, SpectraLayers Bridge: Edit or Acoustica Link, as usual. Keep Link Track and "
                          "Edit Selection on in Pro Tools' Options menu, so each send can be placed. The picture takes "
                          "the place of Pro Tools' video window while you're in your editor, and Pro Tools' video "
                          "comes back when you switch away. You can change both in Settings.",
                          settingsButton));
    stack->addSpacing(18);
    stack->addWidget(footer());
    stack->addSpacing(18);
    stack->addLayout(buttonRow());
}

QLayout* GettingStartedWindow::buttonRow() {
    QPushButton* done = button("Done", [this] { donePressed(); });
    // The parent comes first because a default button registers with the dialog that it finds
    // above it, and the row joins the panel's layout only later.
    done->setParent(panel.get());
    done->setDefault(true);
    done->setFocus();
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    row->addWidget(button("Watch How It Works", [this] { watchPressed(); }));
    row->addWidget(done);
    return row;
}

// Puts the panel under the status item, or in the middle of the main screen when the item is
// absent or on no screen. With neither, the panel is not moved. Frames come with a bottom-left
// origin and are flipped, since Qt counts from the top.
void GettingStartedWindow::place(const std::optional<BottomLeftRect>& near) {
    constexpr double sideGap = 12;
    constexpr double topGap = 8;
    const double firstScreenHeight = services.desktop.firstScreenHeight();
    if (const auto screen = near ? services.desktop.screenAt(near->center()) : std::nullopt) {
        const TopLeftRect visible = flipped(screen->visibleFrame, firstScreenHeight);
        // Centred on the icon but kept 12 inside the screen. For a panel 480 wide and a visible
        // frame from 0 to 1440, an icon centred at 1400 asks for 1160 and gets 1440 - 480 - 12 =
        // 948.
        const double left =
            clamped(near->midX() - width / 2.0, visible.minX() + sideGap, visible.maxX() - width - sideGap);
        // A status item that has no panel to sit in lies inside the visible frame, and must stay in sight.
        const TopLeftRect icon = flipped(*near, firstScreenHeight);
        // With a visible frame from 25, an icon from 0 to 24 gives 25 and one from 25 to 47 gives
        // 47, so the panel starts at 33 or 55. An icon further down leaves the panel at the top of
        // the screen, away from it.
        const double top =
            icon.minY() <= visible.minY() + topGap ? std::max(visible.minY(), icon.maxY()) : visible.minY();
        panel->move(qRound(left), qRound(top + topGap));
    } else if (const std::optional<host::Screen> main = services.desktop.mainScreen()) {
        const TopLeftPoint middle = flipped(main->visibleFrame.center(), firstScreenHeight);
        panel->move(qRound(middle.x) - width / 2, qRound(middle.y) - panel->height() / 2);
    }
}

// Asks for the state afresh each time, so the first mark can also go back to empty, and its button
// return, when access is withdrawn.
void GettingStartedWindow::refresh() {
    const bool allowed = Accessibility::canRead(services.accessibility, services.workspace);
    accessMark->setDone(allowed);
    accessButton->setHidden(allowed);
    // Once seen, a send stays done for the life of this window. The call stands first so that it
    // is made at every refresh, even after that.
    sawSend = calls.sent() || sawSend;
    sendMark->setDone(sawSend);
    // A send counts as proof of this step too, and the movie is then no longer asked about. Until
    // then the mark follows the movie and can empty again.
    movieMark->setDone(sawSend || calls.movie());
    // Hiding or showing the access button changes the height, so the panel is fitted after the
    // marks are set.
    fitToContent(*panel);
}

void GettingStartedWindow::watchPressed() const {
    services.opener.openAddress(GettingStarted::howItWorksURL());
}

void GettingStartedWindow::donePressed() {
    // Accepting emits the finished signal, which leads to windowWillClose.
    panel->accept();
}

void GettingStartedWindow::windowWillClose() {
    // The timer stops before the owner is told, and the callback comes last, so nothing of this
    // window is used after it.
    timer.cancel();
    if (onClose)
        onClose();
}

} // namespace qm
