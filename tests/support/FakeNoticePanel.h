/*
 * Copies the arguments of the latest show into public fields for a test to compare, and keeps
 * visibility and closability as plain flags.
 */
#pragma once

#include "QMPlatform/follow/NoticePanel.h"

namespace qm::testing {

/// Keeps what it was last told to show.
class FakeNoticePanel final : public NoticePanel {
public:
    std::string title;
    std::optional<std::string> detail;
    BottomLeftRect frame;
    host::WindowLevel level = 0;
    host::WindowBehavior behavior = 0;

    void show(const std::string& newTitle, const std::optional<std::string>& newDetail, const BottomLeftRect& newFrame,
              host::WindowLevel newLevel, host::WindowBehavior newBehavior) override {
        title = newTitle;
        detail = newDetail;
        frame = newFrame;
        level = newLevel;
        behavior = newBehavior;
        visible = true;
    }
    // The fields keep their values, so a test can still see what was shown before the panel was
    // hidden.
    void hide() override { visible = false; }
    bool isVisible() const override { return visible; }
    bool closable() const override { return closable_; }
    void setClosable(bool closable) override { closable_ = closable; }

private:
    bool visible = false;
    // Neither show nor hide touches this.
    bool closable_ = true;
};

} // namespace qm::testing
