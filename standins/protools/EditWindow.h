#pragma once

#include "standins/common/ElementTree.h"
#include "standins/common/ProToolsSession.h"
#include "standins/protools/Timeline.h"

#include <QMainWindow>

#include <functional>
#include <optional>

class QLabel;

namespace qm::standin {

/// Pro Tools' main window and menu bar, on the screen and in the Accessibility tree.
class EditWindow final : public QMainWindow {
public:
    struct Actions {
        std::function<void(const Timeline::Selection&)> select;
        std::function<bool()> videoIsOpen;
        std::function<void()> toggleVideo;
    };

    EditWindow(Element& application, const Actions& actions);

    void display(const std::optional<ProToolsSession>& session);

private:
    void addWindowMenu(Element& application, const Actions& actions);

    QLabel* title;
    QLabel* counters;
    Timeline* timeline;
};

} // namespace qm::standin
