/*
 * Asks a question in a modal dialog and returns the button that answered it. run() fills the
 * answer with the Escape button before anything is shown, and a clicked button overwrites it, so
 * closing the dialog needs no handling of its own. The click and check box handlers write straight
 * into that local answer, which outlives the dialog. Afterwards the accessory is released and the
 * focus handed back.
 */
#include "Quillmar/shell/Alert.h"

#include "Quillmar/shell/Look.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <algorithm>

namespace qm {
namespace {

constexpr int leastTextWidth = 380;
constexpr int alertMargin = 20;

/// Return presses the default, which also has the focus.
QLayout* buttonRow(const std::vector<std::string>& titles, std::size_t chosen, QDialog& dialog, std::size_t& pressed) {
    // Laid out from the right: the first title stands at the right end, and the stretch added last
    // fills the left.
    auto* row = new QBoxLayout(QBoxLayout::RightToLeft);
    row->setSpacing(10);
    for (std::size_t index = 0; index < titles.size(); ++index) {
        auto* button = new QPushButton(Look::literalTitle(titles[index]), &dialog);
        // Otherwise a button that gets the focus would become the default, and Return would no
        // longer press the chosen one.
        button->setAutoDefault(false);
        button->setDefault(index == chosen);
        if (index == chosen)
            button->setFocus();
        QObject::connect(button, &QPushButton::clicked, &dialog, [&dialog, &pressed, index] {
            pressed = index;
            dialog.accept();
        });
        row->addWidget(button);
    }
    row->addStretch();
    return row;
}

QVBoxLayout* textColumn(const Alert& alert) {
    auto* column = new QVBoxLayout;
    column->setSpacing(10);
    // A strut in a vertical box sets its least width, so short texts don't make a narrow alert.
    column->addStrut(leastTextWidth);
    column->addWidget(Look::label(alert.title, {.weight = QFont::Bold, .wraps = true}));
    if (!alert.text.empty())
        column->addWidget(Look::label(alert.text, {.points = Look::smallSize + 1, .wraps = true}));
    if (alert.accessory)
        column->addWidget(alert.accessory);
    return column;
}

void layOut(QDialog& dialog, QLayout* column) {
    auto* layout = new QHBoxLayout(&dialog);
    layout->setContentsMargins(alertMargin, alertMargin, alertMargin, alertMargin);
    layout->setSpacing(16);
    layout->addWidget(Look::iconLabel(Alert::iconSide), 0, Qt::AlignTop);
    layout->addLayout(column, 1);
    // Width comes first because the wrapped labels' height depends on it.
    const int width = layout->totalMinimumSize().width();
    dialog.setFixedSize(width, layout->totalHeightForWidth(width));
}

} // namespace

Alert::Answer Alert::run() const {
    // Without a "Cancel" the search gives the number of buttons, which is cut to the last index:
    // {"OK"} gives 1, then 0. With "Cancel" third of three, it is 2.
    const auto cancel = static_cast<std::size_t>(std::ranges::find(buttons, "Cancel") - buttons.begin());
    const std::size_t escape = std::min(cancel, buttons.size() - 1);
    Answer answer{.button = escape};

    // The main queue runs during the alert and may delete this widget; the pointer is then null
    // and the focus is left alone.
    const QPointer<QWidget> giveBackTo = opener ? opener : QApplication::focusWidget();
    QDialog dialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint);
    dialog.setWindowTitle("Quillmar");
    dialog.setAccessibleName(QString::fromStdString(title));
    dialog.setAccessibleDescription(QString::fromStdString(text));
    dialog.setModal(true);
    QVBoxLayout* column = textColumn(*this);
    if (suppression) {
        auto* box = new QCheckBox(Look::literalTitle(*suppression));
        QObject::connect(box, &QCheckBox::toggled, [&answer](bool ticked) { answer.suppressed = ticked; });
        column->addWidget(box);
    }
    column->addSpacing(8);
    column->addLayout(buttonRow(buttons, destructive ? escape : 0, dialog, answer.button));
    layOut(dialog, column);

    if (accessory) {
        accessory->show();
        // Comes after buttonRow() gave the focus to the default button, so an accessory that takes
        // the keyboard wins.
        accessory->setFocus();
    }
    Look::bringForward(dialog);
    dialog.exec();
    // The layout made it a child of the dialog, which deletes its children when it goes out of
    // scope. The caller still has to read it.
    if (accessory)
        accessory->setParent(nullptr);
    if (giveBackTo && giveBackTo->isVisible()) {
        giveBackTo->activateWindow();
        giveBackTo->setFocus(Qt::OtherFocusReason);
    }
    return answer;
}

} // namespace qm
