#pragma once

#include "QMHost/Desktop.h"
#include "QMHost/linux/x11/X11Connection.h"

#include <string>
#include <vector>

namespace qm::host {

/// The monitors at one moment, and the way from X's pixels to Qt's points: each monitor's corner stays where it is,
/// and distances from it shrink by the scale.
class X11Screens {
public:
    /// The scale is Qt's device pixel ratio.
    static X11Screens read(X11Connection& x, double scale);

    TopLeftPoint inPoints(TopLeftPoint pixel) const;
    /// By the monitor that holds its centre.
    TopLeftRect inPoints(const TopLeftRect& pixels) const;

    /// The one at the origin first.
    std::vector<Screen> all() const;

    struct Monitor {
        TopLeftRect pixels;
        std::string name = {};
        int refreshRate = 60;
    };

private:
    TopLeftPoint cornerNear(TopLeftPoint pixel) const;
    TopLeftPoint scaledAbout(TopLeftPoint corner, TopLeftPoint pixel) const;

    std::vector<Monitor> monitors;
    /// What docks and panels leave free, across all monitors.
    TopLeftRect workArea;
    double scale = 1;
};

} // namespace qm::host
