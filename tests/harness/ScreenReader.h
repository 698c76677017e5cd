#pragma once

#include "QMCore/support/Geometry.h"
#include "QMCore/support/Path.h"
#include "QMHost/Desktop.h"

#include <QColor>
#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm::testing {

struct ShownWindow : host::WindowInfo {
    std::string title = {};
    /// Without the title bar and borders.
    TopLeftRect content = {};
};

/// A window fits when it agrees in every field that is given.
struct WindowQuery {
    std::optional<host::ProcessID> owner = std::nullopt;
    std::optional<std::string> ownerName = std::nullopt;
    /// Any part of the title.
    std::optional<std::string> title = std::nullopt;
};

/// What a display shows at this very moment. Any thread may use it, and it needs no QApplication.
class ScreenReader {
public:
    ScreenReader(const std::string& display, int scale);
    ~ScreenReader();

    TopLeftRect bounds() const;
    /// The region's pixels (`scale` of them per point), black where it leaves the screen. They come through shared
    /// memory, so sampling hundreds of times a second is fine.
    QImage grab(TopLeftRect region);
    QColor colorAt(TopLeftPoint point);
    /// As a PNG file, making its folder; without a region, the whole screen.
    void save(const Path& file, std::optional<TopLeftRect> region = std::nullopt);

    /// Those showing on the current desktop, front to back, menus and tool tips included.
    std::vector<ShownWindow> windows(const WindowQuery& query = {});
    /// The frontmost that fits.
    std::optional<ShownWindow> window(const WindowQuery& query);
    /// Throws when none appears.
    ShownWindow waitForWindow(const WindowQuery& query);
    /// The window that has the keyboard; 0 for none.
    host::WindowNumber activeWindow();

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace qm::testing
