#include "QMHost/linux/x11/X11Desktop.h"

#include "QMCore/support/Collections.h"

#include <xcb/randr.h>

namespace qm::host {

namespace {

/// Asks for RandR's notice of changed screens, and gives its event type.
std::optional<std::uint8_t> selectScreenChanges(X11Connection& x) {
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(x.xcb(), &xcb_randr_id);
    if (!randr || !randr->present)
        return std::nullopt;
    x.reply(xcb_randr_query_version_reply, xcb_randr_query_version(x.xcb(), 1, 3));
    xcb_randr_select_input(x.xcb(), x.root(), XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
    return randr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
}

bool changesWindowList(X11Connection& x, const xcb_generic_event_t& event) {
    switch (X11Connection::typeOf(event)) {
    case XCB_MAP_NOTIFY:
    case XCB_UNMAP_NOTIFY:
    case XCB_CONFIGURE_NOTIFY:
    case XCB_CIRCULATE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        return true;
    default:
        return x.changes(event, "_NET_CLIENT_LIST") || x.changes(event, "_NET_WM_STATE") ||
               x.changes(event, "_NET_WM_WINDOW_TYPE") || x.changes(event, "WM_CLASS");
    }
}

} // namespace

X11Desktop::X11Desktop(X11Connection& x, TaskQueue& main, double scale)
    : x(x), main(main), windows([&x] { return readWindows(x); }),
      layout([&x, scale] { return X11Screens::read(x, scale); }),
      activeWindow([&x] { return x.number(x.requestProperty(x.root(), "_NET_ACTIVE_WINDOW")).value_or(0); }),
      screenChangeType(selectScreenChanges(x)),
      currentDesktop(x.number(x.requestProperty(x.root(), "_NET_CURRENT_DESKTOP"))),
      listening(x.listen([this](const xcb_generic_event_t& event) { handle(event); })) {
    x.selectRootEvents(XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_PROPERTY_CHANGE);
}

void X11Desktop::handle(const xcb_generic_event_t& event) {
    if (changesWindowList(x, event))
        windows.invalidate();
    else if (X11Connection::typeOf(event) == screenChangeType || x.changes(event, "_NET_WORKAREA"))
        layout.invalidate();
    else if (x.changes(event, "_NET_ACTIVE_WINDOW"))
        activeWindow.invalidate();
    else if (x.changes(event, "_NET_CURRENT_DESKTOP"))
        noteDesktop();
}

void X11Desktop::noteDesktop() {
    const auto desktop = x.number(x.requestProperty(x.root(), "_NET_CURRENT_DESKTOP"));
    if (std::exchange(currentDesktop, desktop) == desktop)
        return;
    layout.invalidate();
    main.post(lifetime.guard([this] { desktopChanged.notify(); }));
}

std::vector<WindowInfo> X11Desktop::onScreenWindows() const {
    const X11Screens screens = layout.get();
    return mapped(windows.get(), [&](X11Window window) {
        window.info.bounds = screens.inPoints(window.info.bounds);
        return window.info;
    });
}

std::optional<WindowInfo> X11Desktop::onScreenWindow(WindowNumber number) const {
    for (const WindowInfo& window : onScreenWindows())
        if (window.number == number)
            return window;
    return std::nullopt;
}

std::optional<Screen> X11Desktop::mainScreen() const {
    const std::vector<Screen> all = screens();
    if (all.empty())
        return std::nullopt;
    if (const auto window = onScreenWindow(activeWindow.get()))
        for (const Screen& screen : all)
            if (screen.frame.contains(flipped(window->bounds.center(), all.front().frame.height)))
                return screen;
    return all.front();
}

Subscription X11Desktop::onDesktopChanged(std::function<void()> observer) {
    return desktopChanged.add(std::move(observer));
}

ProcessID X11Desktop::ownerOfTopLevel(xcb_window_t topLevel) const {
    for (const X11Window& window : windows.get())
        if (window.topLevel == topLevel)
            return window.info.owner;
    return 0;
}

} // namespace qm::host
