#pragma once

#include "QMCore/model/FrameRate.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <string>

namespace qm::standin {

/// The window in which Pro Tools' video is drawn. In place of a picture it shows the position last set.
class VideoWindow final : public QWidget {
public:
    VideoWindow();

    void setRate(FrameRate sessionRate);
    /// In microseconds since 00:00:00:00.
    void goTo(std::int64_t microseconds);

    std::optional<std::int64_t> position() const { return position_; }
    /// The frame that the position lies in.
    std::optional<std::int64_t> frame() const;
    std::int64_t frameAt(std::int64_t microseconds) const;
    std::string timecode() const;

private:
    void paintEvent(QPaintEvent*) override;

    FrameRate rate = FrameRate::fps24;
    std::optional<std::int64_t> position_;
};

} // namespace qm::standin
