#pragma once

#include "QMCore/support/Geometry.h"
#include "QMHost/Desktop.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

class Stage;

/// The person at the stage's display: real pointer and key events. Each call returns when the X server has had them;
/// the program they go to reacts in its own time.
class User {
public:
    enum class Button { left = 1, middle = 2, right = 3 };

    User(Stage& stage, int scale) : stage(stage), scale(scale) {}

    void moveTo(TopLeftPoint point);
    void press(Button button = Button::left);
    void release(Button button = Button::left);
    void click(TopLeftPoint point, Button button = Button::left);
    void doubleClick(TopLeftPoint point);
    /// Presses, moves in even steps, and releases.
    void drag(TopLeftPoint from, TopLeftPoint to, int steps = 8);
    /// Turns the wheel where the pointer is; positive is down.
    void scroll(int notches);

    /// A combination in xdotool's names, such as "Return" or "super+alt+b".
    void key(std::string_view combination);
    void type(std::string_view text);

    /// Brings the window to the front, and waits until it has the keyboard.
    void activate(host::WindowNumber window);
    /// There are four, counted from 0.
    void switchToDesktop(int desktop);
    void sendToDesktop(host::WindowNumber window, int desktop);

    /// Any other xdotool command; gives its output.
    std::string xdotool(std::vector<std::string> arguments);

private:
    std::vector<std::string> move(TopLeftPoint point) const;

    Stage& stage;
    int scale;
};

} // namespace qm::testing
