/*
 * Shows one action's shortcut and records a new one by filtering the application's key events.
 * start() releases the hot keys and installs the filter, keyDown() judges the pressed combination,
 * and stop() undoes both and tells the group. Through the group, a field that starts ends
 * another's recording, and the fields refresh once the hot keys are back. refresh() draws all of
 * it from the binding and the recording state, so a change to either must be followed by a
 * refresh.
 */
#include "Quillmar/settings/ShortcutField.h"

#include "Quillmar/settings/FormControls.h"
#include "Quillmar/settings/FormText.h"

#include <QApplication>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVariantAnimation>

namespace qm {
namespace {

constexpr int buttonWidth = 86;
constexpr int dotSide = 8;
// Half a blink: the dot fades for this long and comes back for as long.
constexpr int pulseMilliseconds = 600;

// ControlModifier is taken as Control and MetaModifier as Command, which fits a Mac keyboard while
// Qt's default swap of the two is switched off.
std::uint64_t flagsOf(Qt::KeyboardModifiers modifiers) {
    return (modifiers & Qt::ShiftModifier ? Shortcut::shift : 0) |
           (modifiers & Qt::ControlModifier ? Shortcut::control : 0) |
           (modifiers & Qt::AltModifier ? Shortcut::option : 0) |
           (modifiers & Qt::MetaModifier ? Shortcut::command : 0);
}

// Qt numbers Shift, Control, Meta, Alt and the three lock keys in a row, so one range covers them;
// the others lie outside it.
bool isModifier(int key) {
    return (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock) || key == Qt::Key_Super_L || key == Qt::Key_Super_R ||
           key == Qt::Key_Hyper_L || key == Qt::Key_Hyper_R || key == Qt::Key_AltGr;
}

/// What the key types without Command, Option and Control. Qt numbers the keys that type by their character.
std::string charactersOf(int key) {
    // Key_A is 65 and gives "A". Esc, the arrows and the function keys are numbered from
    // Key_Escape up and give an empty text, as does 0.
    const auto point = static_cast<char32_t>(key);
    return key > 0 && key < Qt::Key_Escape ? utf8({&point, 1}) : "";
}

QIcon recordIcon() {
    return Symbols::icon([](QPainter& painter, const QRectF& area) {
        Symbols::draw(painter, Symbol::recordCircle, area.adjusted(0, 1, -2, -1), Look::systemRed());
    });
}

} // namespace

/// A few words on a rounded plate: grey for a shortcut, red with a blinking dot for a recording.
class ShortcutField::Capsule final : public QWidget {
public:
    enum class Kind { shortcut, recording };

    explicit Capsule(Kind kind) : kind(kind) {
        auto* row = new QHBoxLayout(this);
        // The left margin of a recording is 10 + 8 + 6 = 24: the dot is painted from 10 to 18, and
        // 6 stay free before the words.
        row->setContentsMargins(kind == Kind::shortcut ? QMargins(8, 3, 8, 3) : QMargins(10 + dotSide + 6, 4, 10, 4));
        row->addWidget(text);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // One round takes 1200 ms: full strength, a quarter at 600 ms, full again.
        pulse.setKeyValues({{0, 1.0}, {0.5, 0.25}, {1, 1.0}});
        pulse.setEasingCurve(QEasingCurve::InOutSine);
        pulse.setDuration(2 * pulseMilliseconds);
        pulse.setLoopCount(-1);
        connect(&pulse, &QVariantAnimation::valueChanged, [this] { update(); });
    }

    FormText* const text = new FormText(
        {.points = Look::smallSize + 1, .weight = QFont::Medium, .overflow = FormText::Overflow::elideMiddle});

private:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (kind == Kind::shortcut)
            return Look::drawPlate(painter, rect(), 5, faded(Look::labelColor(Look::Tone::secondary), 0.15F));
        const QColor red = Look::systemRed();
        Look::drawPlate(painter, rect(), 6, faded(red, 0.18F), faded(red, 0.85F));
        Look::drawPlate(painter, {10, (height() - dotSide) / 2.0, dotSide, dotSide}, dotSide / 2.0,
                        faded(red, pulse.currentValue().toFloat()));
    }

    // The animation loops without end, so it is tied to the capsule being on screen; left running,
    // it would keep asking for repaints.
    void showEvent(QShowEvent*) override {
        if (kind == Kind::recording)
            pulse.start();
    }
    void hideEvent(QHideEvent*) override { pulse.stop(); }

    Kind kind;
    QVariantAnimation pulse;
};

// The group parameter has been moved from by the time the subscriptions are made, so they go
// through this->group. The field hears its own notifications as well as the others'.
ShortcutField::ShortcutField(HotKeys& hotKeys, HotKeyAction action, Binding<std::optional<Shortcut>> shortcut,
                             std::shared_ptr<Group> group)
    : hotKeys(hotKeys), action(action), shortcut(std::move(shortcut)), group(std::move(group)),
      inUse(new FormText({.points = Look::smallSize, .overflow = FormText::Overflow::elideMiddle})),
      chip(new Capsule(Capsule::Kind::shortcut)), capsule(new Capsule(Capsule::Kind::recording)),
      button(new QPushButton), otherStarted(this->group->started.add([this] { stop(); })),
      registered(this->group->registered.add([this] { refresh(); })) {
    inUse->set("in use by another app", Ink::orange);
    capsule->setToolTip("⌘, ⌥ or ⌃ plus any key, Esc and Delete included. Esc alone cancels.");

    button->setObjectName(Look::literalTitle(rawValue(action)));
    button->setFixedSize(buttonWidth, formLineHeight);
    button->setIconSize({15, 15});
    button->setFocusPolicy(Qt::TabFocus);
    connect(button, &QPushButton::clicked, [this] { recording ? stop() : start(); });

    auto* clearButton = new SymbolButton(Symbol::xmarkCircleFill, "Clear this shortcut");
    // Writing through the binding is enough: the view redraws after an edit, and that refreshes
    // this row.
    connect(clearButton, &QAbstractButton::clicked, [this] { this->shortcut.set(std::nullopt); });
    // Its room is kept, so that the rows' buttons stand in one column.
    QSizePolicy policy = clearButton->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    clearButton->setSizePolicy(policy);
    clear = clearButton;

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins({});
    row->setSpacing(8);
    for (QWidget* part : std::initializer_list<QWidget*>{inUse, chip, capsule, button, clear})
        row->addWidget(part);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void ShortcutField::refresh() {
    const std::optional<Shortcut> stored = shortcut.get();
    // A recording hides this note, the chip and the clear button, which leaves the capsule and the
    // Cancel button.
    inUse->setVisible(!recording && hotKeys.unavailable().contains(action));
    chip->text->set(stored ? stored->display() : "");
    chip->setVisible(!recording && stored);
    capsule->text->set(prompt());
    capsule->setVisible(recording);
    button->setIcon(recording ? QIcon() : recordIcon());
    if (recording)
        button->setText("Cancel");
    else
        button->setText(stored ? "Change" : "Record");
    clear->setVisible(!recording && stored);
    // Comes last because the spoken name is built from the button's new text.
    nameAfterRow();
}

void ShortcutField::nameAfterRow() {
    // Every row has the same buttons; its title is this field's name.
    const QString row = accessibleName();
    const QString task = recording ? "Cancel recording" : button->text();
    // In the Bypass row "Change" becomes "Change the shortcut for Bypass".
    button->setAccessibleName(QString("%1 the shortcut for %2").arg(task, row));
    clear->setAccessibleName(QString("Clear the shortcut for %1").arg(row));
    clear->setAccessibleDescription(clear->toolTip());
}

void ShortcutField::start() {
    // Must come before the release: another field that is recording stops now and resumes the hot
    // keys, which would undo a release made earlier. This field isn't recording yet, so its own
    // stop() returns at once.
    group->started.notify();
    hotKeys.release();
    recording = true;
    qApp->installEventFilter(this);
    refresh();
}

// Called for hidden and idle fields too, so without a recording it neither resumes the hot keys
// nor notifies anyone.
void ShortcutField::stop() {
    if (!std::exchange(recording, false))
        return;
    qApp->removeEventFilter(this);
    held.clear();
    refused = false;
    hotKeys.resume();
    // Sent after resume(), because the fields' refresh asks the hot keys which actions are
    // unavailable.
    group->registered.notify();
}

void ShortcutField::modifiersChanged() {
    // A modifier's own event tells how the modifiers stood before it.
    held = Shortcut(0, flagsOf(QApplication::queryKeyboardModifiers()), "").display();
    // Holding a modifier answers the request to add one, so the prompt goes back to showing what
    // is held. Letting go of the last one leaves the request standing.
    if (!held.empty())
        refused = false;
    refresh();
}

void ShortcutField::keyDown(const QKeyEvent& event) {
    const std::optional<std::uint16_t> keyCode = hotKeys.keyCode(event.nativeScanCode());
    const Shortcut pressed =
        keyCode ? Shortcut(*keyCode, flagsOf(event.modifiers()), Shortcut::keyName(*keyCode, charactersOf(event.key())))
                : Shortcut();
    // Asked before validity, so that Esc alone ends the recording and the stored shortcut stays.
    if (pressed.isCancel())
        return stop();
    if (pressed.isValid()) {
        // Stored before stop(), so that the refresh it sets off already finds the new shortcut.
        shortcut.set(pressed);
        return stop();
    }
    refused = true;
    refresh();
}

// A refusal outranks the held modifiers. With Command down and no refusal it reads "⌘ …".
std::string ShortcutField::prompt() const {
    if (refused)
        return "Add ⌘, ⌥ or ⌃";
    return held.empty() ? "Press your shortcut" : held + " …";
}

bool ShortcutField::eventFilter(QObject*, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::ShortcutOverride) {
        // The application's own shortcuts can be recorded too.
        event->accept();
        // Once the override is accepted, Qt sends the keys on as an ordinary KeyPress, which is
        // recorded below.
        return true;
    }
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (isModifier(key.key())) {
        modifiersChanged();
        return false;
    }
    if (type == QEvent::KeyPress)
        keyDown(key);
    // A recorded press is swallowed, or Space would also press the focused Cancel button. Releases
    // and modifiers pass on.
    return type == QEvent::KeyPress;
}

// Changing tabs or closing the window ends a recording here; otherwise the filter would go on
// taking the application's keys.
void ShortcutField::hideEvent(QHideEvent*) {
    stop();
}

} // namespace qm
