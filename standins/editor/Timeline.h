#pragma once

#include "QMCore/support/Geometry.h"
#include "standins/editor/Editor.h"

#include <QPixmap>
#include <QWidget>

#include <optional>
#include <tuple>

namespace qm::standin {

/// The front document's waveform under a time ruler. A click places the playhead, a drag selects (or moves the edge
/// it starts on), a drag in the ruler scrubs, and the wheel zooms.
class Timeline final : public QWidget {
public:
    /// At the right, a level scale takes this much of the width.
    static constexpr int scaleWidth = 54;
    static constexpr int rulerHeight = 26;

    enum class Lane { ruler, waveform };

    /// Unless drags select, a press in the waveform moves the playhead only as it is released.
    Timeline(Editor& editor, bool dragsSelect);

    /// Where on the screen to point at a time.
    TopLeftPoint screenPoint(double seconds, Lane lane) const;
    /// Repaints no more than the running playhead needs.
    void followPlayhead();

private:
    struct Drag {
        Lane lane;
        double pressX;
        /// The selection's end that stays put.
        double anchor;
        bool selecting;
    };

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

    double timeAt(double x) const;
    double xOf(double seconds) const;
    int timeWidth() const { return std::max(width() - scaleWidth, 1); }
    std::optional<double> edgeOpposite(double x) const;

    const QPixmap& backdrop(const Document& document);
    void paintRuler(QPainter& painter, TimeRange view) const;
    void paintChannel(QPainter& painter, const Clip& clip, const QRectF& lane, int channel) const;
    void paintPlayhead(QPainter& painter) const;

    Editor& editor;
    bool dragsSelect;
    std::optional<Drag> drag;
    double playheadX = 0;
    /// The ruler and waveform, and the document, length, view and size that they were drawn for.
    QPixmap drawn;
    std::tuple<std::int64_t, std::int64_t, TimeRange, QSize> drawnFor;
    Subscription changes;
};

} // namespace qm::standin
