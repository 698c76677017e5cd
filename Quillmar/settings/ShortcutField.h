#pragma once

#include "QMCore/support/Observers.h"
#include "Quillmar/settings/Live.h"
#include "Quillmar/shell/HotKeys.h"

#include <QWidget>

#include <memory>

class QKeyEvent;
class QPushButton;

namespace qm {

class FormText;

/// The controls of one action's row: they show its shortcut, and record a new one from the keyboard.
class ShortcutField : public QWidget {
public:
    /// What the fields of a page tell each other.
    struct Group {
        /// One is about to record, so any other stops.
        Observers<> started;
        /// The hot keys were registered again, which may have freed or taken any row's combination.
        Observers<> registered;
    };

    ShortcutField(HotKeys& hotKeys, HotKeyAction action, Binding<std::optional<Shortcut>> shortcut,
                  std::shared_ptr<Group> group);

    void refresh();

private:
    class Capsule;

    void start();
    void stop();
    void modifiersChanged();
    void keyDown(const QKeyEvent& event);
    std::string prompt() const;
    /// So that a screen reader tells one row's buttons from another's.
    void nameAfterRow();

    /// Sees the whole application's keys, while recording.
    bool eventFilter(QObject* receiver, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    HotKeys& hotKeys;
    HotKeyAction action;
    Binding<std::optional<Shortcut>> shortcut;
    std::shared_ptr<Group> group;

    bool recording = false;
    /// The symbols of the modifiers that are down.
    std::string held;
    /// The last key pressed makes no shortcut.
    bool refused = false;

    FormText* inUse;
    Capsule* chip;
    Capsule* capsule;
    /// Record, Change or Cancel: one button, so that it keeps the keyboard's focus.
    QPushButton* button;
    QWidget* clear;
    Subscription otherStarted;
    Subscription registered;
};

} // namespace qm
