#pragma once

#include "QMPlatform/follow/WindowServices.h"

#include <QWidget>

#include <deque>

namespace qm {

/// A borderless floating window that never takes the focus or activates the application.
class Panel : public QWidget {
public:
    /// Someone else has moved or resized it, through the window manager.
    std::function<void()> onMovedFromOutside;

    explicit Panel(const WindowServices& services);
    ~Panel() override;

    /// What was last set, however late the system is in reporting it.
    BottomLeftRect frame() const;
    /// Never leads to onMovedFromOutside.
    void setFrameQuietly(const BottomLeftRect& frame);

    host::WindowLevel level() const { return level_; }
    host::WindowBehavior behavior() const { return behavior_; }
    void arrange(host::WindowLevel level, host::WindowBehavior behavior);
    void orderFront();
    /// Visible, and on the current desktop.
    bool isOnScreen() const;

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

    const WindowServices services;

private:
    bool echoesOwnChange(const QRect& reported) const;
    bool answersRequest(const QRect& reported) const;
    void noteReportedGeometry();

    QRect placed;
    /// Reports of these may still be on their way.
    std::deque<QRect> recentlySet;
    double lastRequestAt = 0;
    host::WindowLevel level_ = host::normalWindowLevel;
    host::WindowBehavior behavior_ = 0;
    /// 0 until it is first arranged.
    host::WindowNumber number = 0;
};

} // namespace qm
