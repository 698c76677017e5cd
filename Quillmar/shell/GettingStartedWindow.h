#pragma once

#include "QMCore/support/Geometry.h"
#include "Quillmar/engine/EngineHost.h"

#include <functional>
#include <memory>
#include <optional>

class QDialog;
class QLayout;
class QPushButton;

namespace qm {

/// Greets a new user and ticks off the three steps to a first picture as they get done. Main queue only.
class GettingStartedWindow {
public:
    static constexpr int width = 480;

    struct Calls {
        /// Whether the engine has a movie.
        std::function<bool()> movie;
        /// Whether a send is being followed, or ever was.
        std::function<bool()> sent;
        std::function<void()> allowAccessibility;
        std::function<void()> openSettings;
    };

    GettingStartedWindow(const EngineHost& services, Calls calls);
    GettingStartedWindow(const GettingStartedWindow&) = delete;
    GettingStartedWindow& operator=(const GettingStartedWindow&) = delete;
    ~GettingStartedWindow();

    /// Under the menu-bar icon with this frame, or else in the middle of the screen.
    void show(const std::optional<BottomLeftRect>& near);
    void bringForward();

    /// Called as the panel closes. The window may be destroyed afterwards, but not inside the call.
    std::function<void()> onClose;

private:
    class Mark;

    void layOut();
    QLayout* buttonRow();
    void place(const std::optional<BottomLeftRect>& near);
    void refresh();

    void allowPressed() const { calls.allowAccessibility(); }
    void settingsPressed() const { calls.openSettings(); }
    void watchPressed() const;
    void donePressed();
    void windowWillClose();

    EngineHost services;
    Calls calls;
    std::unique_ptr<QDialog> panel;
    Mark* accessMark;
    Mark* movieMark;
    Mark* sendMark;
    QPushButton* accessButton;
    QPushButton* settingsButton;
    host::Timer timer;
    bool sawSend = false;
};

} // namespace qm
