/*
 * Keeps a position in microseconds and derives the frame and timecode from it at each request, so
 * a change of rate also changes what is shown for the same position. The setters store their value
 * and ask for a repaint; until the first position arrives, dashes are drawn.
 */
#include "standins/video-engine/VideoWindow.h"

#include "QMCore/model/Timecode.h"
#include "QMCore/support/Numbers.h"

#include <QPainter>

#include <fmt/core.h>

#include <algorithm>
#include <cmath>

namespace qm::standin {

VideoWindow::VideoWindow() {
    setWindowTitle("Avid Video Engine");
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Closing the window must not end the application, which goes on serving commands.
    setAttribute(Qt::WA_QuitOnClose, false);
    resize(480, 270);
    move(840, 40);
}

void VideoWindow::setRate(FrameRate sessionRate) {
    rate = sessionRate;
    update();
}

void VideoWindow::goTo(std::int64_t microseconds) {
    position_ = microseconds;
    update();
}

std::optional<std::int64_t> VideoWindow::frame() const {
    return position_ ? std::optional(frameAt(*position_)) : std::nullopt;
}

std::int64_t VideoWindow::frameAt(std::int64_t microseconds) const {
    // A frame's start is sent to the nearest microsecond, which can lie just before it.
    return saturatingInt(std::floor((static_cast<double>(microseconds) + 1) / 1e6 / rate.frameSeconds()));
}

std::string VideoWindow::timecode() const {
    const auto shown = frame();
    return shown ? Timecode::fromFrameIndex(*shown, rate).text(rate.dropFrame) : "--:--:--:--";
}

void VideoWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    QFont font("monospace");
    // Qt accepts only pixel sizes above zero, and a very narrow window would give 0.
    font.setPixelSize(std::max(width() / 9, 1));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, QString::fromStdString(timecode()));
    if (!position_)
        return;
    font.setPixelSize(std::max(width() / 32, 1));
    painter.setFont(font);
    painter.setPen(Qt::gray);
    painter.drawText(rect().adjusted(0, height() / 2, 0, 0), Qt::AlignCenter,
                     QString::fromStdString(fmt::format("frame {} · {} µs", frame().value_or(0), *position_)));
}

} // namespace qm::standin
