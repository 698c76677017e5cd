/*
 * Turns pointer, key and desktop actions into xdotool commands, which all run on the stage through
 * one function that throws when a command fails. Points stay in unscaled units until the command
 * is built, where they are multiplied by the scale and rounded. Clicks travel in one command with
 * their pointer move, while a drag is a series of commands with pauses between them. Activating a
 * window and switching the desktop also wait until the change can be seen.
 */
#include "tests/harness/User.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "tests/harness/Stage.h"
#include "tests/support/Waiting.h"

#include <fmt/format.h>

#include <stdexcept>

namespace qm::testing {

namespace {

std::string numberOf(User::Button button) {
    return fmt::to_string(static_cast<int>(button));
}

std::vector<std::string> followedBy(std::vector<std::string> first, std::vector<std::string> second) {
    append(first, std::move(second));
    return first;
}

} // namespace

std::string User::xdotool(std::vector<std::string> arguments) {
    // Joined before the arguments are moved into the command, because the error message still
    // needs them.
    const std::string line = join(arguments, " ");
    const host::ProcessOutput result = stage.run({Path("xdotool"), std::move(arguments)});
    if (!result.status.succeeded())
        throw std::runtime_error(fmt::format("xdotool {}: {}", line, result.errorOutput));
    // Without the line end, a caller can compare the output with a plain number, as
    // switchToDesktop() does.
    return trimSpacesAndNewlines(result.output);
}

std::vector<std::string> User::move(TopLeftPoint point) const {
    // At scale 2 the point {10.2, 20} becomes "mousemove 20 40".
    return {"mousemove", fmt::to_string(roundedInt(point.x * scale)), fmt::to_string(roundedInt(point.y * scale))};
}

void User::moveTo(TopLeftPoint point) {
    xdotool(move(point));
}

void User::press(Button button) {
    xdotool({"mousedown", numberOf(button)});
}

void User::release(Button button) {
    xdotool({"mouseup", numberOf(button)});
}

void User::click(TopLeftPoint point, Button button) {
    xdotool(followedBy(move(point), {"mousedown", numberOf(button), "mouseup", numberOf(button)}));
}

void User::doubleClick(TopLeftPoint point) {
    xdotool(followedBy(move(point), {"click", "--repeat", "2", "--delay", "20", "1"}));
}

void User::drag(TopLeftPoint from, TopLeftPoint to, int steps) {
    // At a person's pace, so that a window of this process sees the steps one by one as well.
    constexpr double pause = 0.01;
    moveTo(from);
    letTimePass(pause);
    press();
    for (int step = 1; step <= steps; ++step) {
        letTimePass(pause);
        // From x = 0 to 80 in 8 steps, step 3 lands on 80 * 3 / 8 = 30, and the last on 80 itself.
        moveTo({from.x + (to.x - from.x) * step / steps, from.y + (to.y - from.y) * step / steps});
    }
    letTimePass(pause);
    release();
}

void User::scroll(int notches) {
    // X reports the wheel as buttons, 4 for up and 5 for down, so -3 becomes three clicks of
    // button 4.
    xdotool({"click", "--repeat", fmt::to_string(std::abs(notches)), "--delay", "5", notches > 0 ? "5" : "4"});
}

void User::key(std::string_view combination) {
    xdotool({"key", std::string(combination)});
}

void User::type(std::string_view text) {
    // The "--" ends the options, so that a text beginning with a hyphen is typed and not read as
    // one.
    xdotool({"type", "--", std::string(text)});
}

void User::activate(host::WindowNumber window) {
    xdotool({"windowactivate", fmt::to_string(window)});
    if (!eventually([&] { return stage.screen().activeWindow() == window; }))
        throw std::runtime_error("the window doesn't come to the front");
}

void User::switchToDesktop(int desktop) {
    xdotool({"set_desktop", fmt::to_string(desktop)});
    if (!eventually([&] { return xdotool({"get_desktop"}) == fmt::to_string(desktop); }))
        throw std::runtime_error("the desktop doesn't change");
}

void User::sendToDesktop(host::WindowNumber window, int desktop) {
    xdotool({"set_desktop_for_window", fmt::to_string(window), fmt::to_string(desktop)});
}

} // namespace qm::testing
