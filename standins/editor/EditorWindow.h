#pragma once

#include "standins/common/Script.h"
#include "standins/editor/Personality.h"
#include "standins/editor/Timeline.h"

#include <QTimer>
#include <QWidget>

#include <map>
#include <string>

class QComboBox;
class QLabel;
class QLayout;
class QPushButton;
class QTabBar;

namespace qm::standin {

/// Tabs and transfer buttons above the timeline; the transport, clock and selection along the bottom edge. Its
/// controls run script commands, so that a person and a script do the very same things.
class EditorWindow final : public QWidget {
public:
    EditorWindow(Editor& editor, const Personality& personality, Script& script, std::string applicationName);

    /// The front document's title, or the application's name.
    std::string title() const;
    const Timeline& timeline() const { return *timeline_; }
    /// "send", "send-back", "close-tabs", "play", "clock", "unit" or "timeline"; null for any other name.
    const QWidget* control(std::string_view name) const;

    /// For a change that the editor doesn't know of, such as another time unit.
    void refresh();

private:
    QLayout* makeTopBar();
    QLayout* makeTransport();
    QPushButton* makeButton(const std::string& text, const std::string& command);
    void addKey(int key, std::function<void()> action);
    void run(const std::string& command);
    void refreshTabs();
    void refreshTransport();

    Editor& editor;
    const Personality& personality;
    Script& script;
    std::string applicationName;

    Timeline* timeline_;
    QTabBar* tabs = nullptr;
    QPushButton* playButton = nullptr;
    QLabel* clock = nullptr;
    QComboBox* unit = nullptr;
    QLabel* selection = nullptr;
    std::map<std::string, QWidget*, std::less<>> controls;
    QTimer running;
    Subscription changes;
};

} // namespace qm::standin
