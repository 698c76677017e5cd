/*
 * Brings up an X server, connects to it, and then starts a window manager, in that order, since
 * the later steps need the display name that the server's first line of output yields.
 * Construction ends only when the window manager has answered a request. The programs get the
 * scratch folder as their home and configuration folder, which keeps the user's own settings out.
 */
#include "tests/harness/VirtualDisplay.h"

#include "tests/harness/OutputLines.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>

#include <array>
#include <cstring>

namespace qm::testing {

VirtualDisplay::VirtualDisplay(Size pixels) : pixels_(pixels) {
    const std::string geometry = fmt::format("{}x{}x24", pixels.width, pixels.height);
    // With "-displayfd 1" the server picks a free number and writes it to its standard output:
    // "99" becomes ":99". The name is still empty during this first start.
    name_ = ":" + start({Path("Xvfb"),
                         {"-displayfd", "1", "-screen", "0", geometry, "-dpi", "96", "-s", "0", "-nolisten", "tcp",
                          "-noreset", "-extension", "GLX"}});
    x = must(host::X11Connection::open(name_));
    // The startup command writes the line that start() waits for.
    start({Path("openbox"), {"--sm-disable", "--startup", "echo started"}});
    waitForWindowManager();
}

std::string VirtualDisplay::start(host::Command command) {
    const std::string home = folder.path().string();
    command.environment = {{Sweeper::variable, home},
                           {"DISPLAY", name_},
                           {"HOME", home},
                           {"XDG_CONFIG_HOME", home},
                           {"XDG_CACHE_HOME", home}};
    OutputLines output;
    must(processes.launch(command, output.handlers()));
    const std::optional<std::string> line = output.next();
    if (!line)
        throw std::runtime_error(command.program.string() + " didn't start");
    return *line;
}

/// A request that reaches openbox while it starts can lie unread until the next one comes, so we ask until it answers.
void VirtualDisplay::waitForWindowManager() const {
    const xcb_window_t probe = xcb_generate_id(x->xcb());
    xcb_create_window(x->xcb(), XCB_COPY_FROM_PARENT, probe, x->root(), 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      XCB_COPY_FROM_PARENT, 0, nullptr);
    const bool answered = eventually([&] {
        const std::uint32_t width = 2;
        // A window manager that holds the redirect on the root gets this request in the server's
        // place, so the width goes from 1 to 2 only once it has acted.
        xcb_configure_window(x->xcb(), probe, XCB_CONFIG_WINDOW_WIDTH, &width);
        const auto geometry = x->reply(xcb_get_geometry_reply, xcb_get_geometry(x->xcb(), probe));
        return geometry && geometry->width == width;
    });
    if (!answered)
        throw std::runtime_error("openbox doesn't answer");
}

void VirtualDisplay::buryDeadWindows() const {
    for (const xcb_window_t window : x->numbers(x->requestProperty(x->root(), "_NET_CLIENT_LIST"))) {
        // No geometry means that the window is gone, although the manager still lists it.
        if (x->reply(xcb_get_geometry_reply, xcb_get_geometry(x->xcb(), window)))
            continue;
        const xcb_destroy_notify_event_t end{.response_type = XCB_DESTROY_NOTIFY, .event = window, .window = window};
        std::array<char, 32> event{};
        // An X event is sent as 32 bytes and this structure is shorter, so it goes into a zeroed
        // buffer of full size.
        std::memcpy(event.data(), &end, sizeof end);
        // Only one client can hold the substructure redirect on the root, the window manager, so
        // this mask addresses the event to it.
        xcb_send_event(x->xcb(), false, x->root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event.data());
    }
    x->sync();
}

} // namespace qm::testing
