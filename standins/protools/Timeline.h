#pragma once

#include "standins/common/ProToolsSession.h"

#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::standin {

/// The whole session at a glance: a ruler, the video track, the audio tracks and the selection. A click selects a
/// clip or sets the cursor, and a drag selects a range on the tracks that it crosses.
class Timeline final : public QWidget {
public:
    struct Selection {
        std::int64_t in = 0;
        std::int64_t out = 0;
        std::vector<std::string> tracks = {};
    };

    explicit Timeline(std::function<void(const Selection&)> onSelect);

    void display(const std::optional<ProToolsSession>& open);

private:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

    void paintRuler(QPainter& painter) const;
    void paintVideoTrack(QPainter& painter) const;
    void paintTrack(QPainter& painter, const ProToolsSession::Track& track, std::int64_t lane) const;
    void paintLane(QPainter& painter, std::int64_t lane, const std::string& name, bool selected) const;
    /// Lane 0 is the video track.
    QRectF span(std::int64_t lane, std::int64_t start, std::int64_t end) const;
    double xOf(std::int64_t sample) const;
    std::int64_t sampleAt(double x) const;
    std::int64_t trackAt(double y) const;

    std::function<void(const Selection&)> onSelect;
    std::optional<ProToolsSession> session;
    /// The samples that the width stands for.
    double length = 1;
    QPointF pressedAt;
};

/// The session timecode of a position.
std::string timecodeText(const ProToolsSession& session, std::int64_t sample);

} // namespace qm::standin
