/*
 * Asks for the sender's details in a modal dialog that is built whole in the constructor and read
 * out once by run(). A button records its choice and closes the dialog; closing it in another way
 * leaves the choice at cancel. Edits to the email field run updateSend(), which sets the hint
 * below the field and decides whether Send can be pressed. The Send button is made during layout,
 * so the layout has to come before the first updateSend(). Widgets start without a parent, and the
 * dialog takes them over as they are laid out.
 */
#include "Quillmar/sendlog/SendLogPanel.h"

#include "QMCore/support/Text.h"
#include "QMPlatform/diagnostics/LogUpload.h"
#include "Quillmar/shell/Look.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>

namespace qm {
namespace {

constexpr int width = 460;
constexpr int margin = 20;
constexpr int iconSide = 64;
constexpr int noteHeight = 60;
constexpr int rowSpacing = 12;
constexpr int groupSpacing = 18;

/// A field that wraps, but otherwise looks and acts like the one-line ones: Tab moves on and Return presses the
/// default button. With Shift or Option, Return starts a new line.
class WrappingField final : public QPlainTextEdit {
public:
    WrappingField() {
        setTabChangesFocus(true);
        // Text beyond the fixed height stays within reach, as the view still follows the cursor.
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // An opaque viewport would cover the frame that event() paints underneath.
        viewport()->setAutoFillBackground(false);
    }

private:
    bool event(QEvent* event) override {
        // Takes over the painting of the outer widget, replacing the usual frame with that of a
        // one-line field. The text is painted by the viewport, whose events don't come through
        // here, so it isn't affected.
        if (event->type() != QEvent::Paint)
            return QPlainTextEdit::event(event);
        QStyleOptionFrame frame;
        frame.initFrom(this);
        frame.lineWidth = 1;
        QStylePainter(this).drawPrimitive(QStyle::PE_PanelLineEdit, frame);
        return true;
    }

    void keyPressEvent(QKeyEvent* event) override {
        // Covers Return and the keypad's Enter. A plain press is ignored, which passes it up to
        // the dialog, and that presses its default button.
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            QPlainTextEdit::keyPressEvent(event);
        else if (event->modifiers() & (Qt::ShiftModifier | Qt::AltModifier))
            insertPlainText("\n");
        else
            event->ignore();
    }
};

template <class Field>
Field* field(const char* identifier, const char* placeholder) {
    auto* made = new Field;
    made->setObjectName(identifier);
    made->setPlaceholderText(placeholder);
    // The field has no label beside it, so a screen reader gets the placeholder as its name.
    made->setAccessibleName(placeholder);
    return made;
}

QLayout* headerRow(const SendLogPanel::Setup& setup) {
    auto* words = new QVBoxLayout;
    words->setSpacing(8);
    words->addWidget(Look::label(setup.title, {.points = Look::standardSize + 1, .weight = QFont::Bold}));
    words->addWidget(Look::label(setup.message, {.points = Look::smallSize + 1, .wraps = true}));
    auto* row = new QHBoxLayout;
    row->setSpacing(16);
    row->addWidget(Look::iconLabel(iconSide), 0, Qt::AlignTop);
    row->addLayout(words, 1);
    return row;
}

} // namespace

// Members are initialised in the order of their declaration, and sends comes before the fields, so
// the email's placeholder may depend on it.
SendLogPanel::SendLogPanel(const Setup& setup)
    : sends(setup.sends), name(field<QLineEdit>("name", "Your name")),
      email(field<QLineEdit>("email", sends ? "Your email, so you can hear back" : "Your email (optional)")),
      emailNote(Look::label("", {.points = Look::smallSize, .tone = Look::Tone::secondary})),
      note(field<WrappingField>("note", "What happened, and about when (optional)")),
      keepNames(new QCheckBox("Keep the real file and session names")) {
    panel.setWindowTitle(QString::fromStdString(setup.title));
    panel.setModal(true);
    Look::closesWithKey(panel);
    // In line with the note's text.
    for (QLineEdit* line : {name, email})
        line->setTextMargins(2, 0, 2, 0);
    name->setText(QString::fromStdString(setup.savedName));
    email->setText(QString::fromStdString(setup.savedEmail));
    // Connected after the saved address is filled in. Earlier, setText() would have run
    // updateSend() while the Send button was still null.
    QObject::connect(email, &QLineEdit::textChanged, &panel, [this] { updateSend(); });
    layOut(setup);

    // Focus goes to the first thing left to fill in: the name, then the address, and the note when
    // both are saved.
    if (setup.savedName.empty())
        name->setFocus();
    else if (setup.savedEmail.empty())
        email->setFocus();
    else
        note->setFocus();
    // Nothing has been typed yet, so the state for the saved address has to be set by hand.
    updateSend();
}

SendLogPanel::Answer SendLogPanel::run() {
    // The message wraps, so the height follows from the fixed width. It is taken once, and later
    // changes of the hint don't resize the panel.
    panel.setFixedSize(width, panel.layout()->totalHeightForWidth(width));
    panel.move(panel.screen()->availableGeometry().center() - panel.rect().center());
    Look::bringForward(panel);
    // Blocks in an event loop of its own. The fields are read afterwards, which works because
    // closing the dialog doesn't destroy it; they are read after a cancel too.
    panel.exec();
    return {.choice = choice,
            .name = name->text().toStdString(),
            .email = trimSpacesAndNewlines(email->text().toStdString()),
            .note = note->toPlainText().toStdString(),
            .keepNames = keepNames->isChecked()};
}

void SendLogPanel::layOut(const Setup& setup) {
    auto* stack = new QVBoxLayout(&panel);
    stack->setContentsMargins(margin, margin, margin, margin);
    stack->setSpacing(0);
    stack->addLayout(headerRow(setup));
    stack->addSpacing(groupSpacing);
    stack->addWidget(name);
    stack->addSpacing(rowSpacing);
    stack->addWidget(email);
    // Without a log drop the hint is hidden, and its gap goes with it.
    stack->addSpacing(sends ? 4 : 0);
    stack->addWidget(emailNote);
    emailNote->setVisible(sends);
    stack->addSpacing(rowSpacing);
    note->setFixedHeight(noteHeight);
    stack->addWidget(note);
    stack->addSpacing(rowSpacing);
    stack->addLayout(keepNamesGroup());
    stack->addSpacing(groupSpacing);
    stack->addLayout(buttonRow(setup.sendTitle));
}

QLayout* SendLogPanel::keepNamesGroup() {
    QLabel* advice =
        Look::label("Leave this off unless support asks for the real names. Off, every name is replaced with a code.",
                    {.points = Look::smallSize, .tone = Look::Tone::secondary, .wraps = true});
    const QStyle& style = *keepNames->style();
    // Puts the advice under the checkbox's title, not under its box. With an indicator 16 pixels
    // wide and a spacing of 6, the indent is 22.
    const int titleIndent =
        style.pixelMetric(QStyle::PM_IndicatorWidth) + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing);
    advice->setContentsMargins(titleIndent, 0, 0, 0);
    auto* group = new QVBoxLayout;
    group->setSpacing(3);
    group->addWidget(keepNames, 0, Qt::AlignLeft);
    group->addWidget(advice);
    return group;
}

QLayout* SendLogPanel::buttonRow(const std::string& sendTitle) {
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    row->addStretch();
    row->addWidget(button("Cancel", Choice::cancel));
    row->addWidget(button("Show the Zip in Finder", Choice::showZip));
    // Kept because updateSend() enables and disables it; the other two buttons can be pressed at
    // all times.
    send = button(sendTitle, Choice::send);
    row->addWidget(send);
    return row;
}

QPushButton* SendLogPanel::button(std::string_view title, Choice answer) {
    auto* made = new QPushButton(Look::literalTitle(title));
    // In a dialog, push buttons are auto-default unless told otherwise, and one with the focus
    // would take Return for itself. Switched off, this leaves Return to Send.
    made->setAutoDefault(false);
    made->setDefault(answer == Choice::send);
    QObject::connect(made, &QPushButton::clicked, &panel, [this, answer] {
        // Set before the dialog closes, as run() reads it right after. Cancel accepts as well,
        // since the choice alone tells the answers apart.
        choice = answer;
        panel.accept();
    });
    return made;
}

void SendLogPanel::updateSend() {
    const std::string typed = email->text().toStdString();
    const LogUpload::EmailHint hint = LogUpload::emailHint(typed);
    // Without a log drop no address is needed, so the button stays enabled whatever is typed.
    send->setEnabled(!sends || hint.ready);
    emailNote->setText(QString::fromUtf8(hint.text.data(), std::ssize(hint.text)));

    // Starts from a fresh palette each time, so an earlier orange goes away once the address is
    // ready. A field that is empty or holds just spaces isn't tinted, though Send may be disabled:
    // nothing wrong has been typed yet.
    QPalette tint;
    if (!hint.ready && !trimSpacesAndNewlines(typed).empty())
        tint.setColor(emailNote->foregroundRole(), Look::systemOrange());
    emailNote->setPalette(tint);
}

} // namespace qm
