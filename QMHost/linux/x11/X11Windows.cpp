/*
 * Lists the windows that an X server shows, front to back, with owner, bounds and layer. The
 * root's children give the order and the bounds; the client window found inside a frame gives the
 * properties. Requests for a whole list go out before the first reply is awaited, so most steps
 * cost about one round trip instead of one per window. Windows can vanish between two steps, so
 * replies are checked before use.
 */
#include "QMHost/linux/x11/X11Windows.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"

#include <algorithm>
#include <map>

namespace qm::host {

namespace {

// The numbers of macOS's window levels.
constexpr int floatingLayer = 3;
constexpr int dockLayer = 20;
// For windows that bypass the window manager, such as menus and tooltips, which so rank above
// docks.
constexpr int popUpLayer = 101;

struct TopLevel {
    xcb_window_t window = 0;
    TopLeftRect bounds;
    // From override_redirect: the window manager neither frames nor places such a window.
    bool unmanaged = false;
};

// `window` is the one asked, the client where there is a frame. The cookies stand for replies
// still to be fetched.
struct PropertyRequests {
    xcb_window_t window = 0;
    xcb_get_property_cookie_t pid, windowClass, types, states;
};

std::vector<xcb_window_t> topLevelsFrontToBack(X11Connection& x) {
    const auto tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.xcb(), x.root()));
    if (!tree)
        return {};
    const xcb_window_t* first = xcb_query_tree_children(tree.get());
    // X lists children from bottom to top, so the array is walked backwards.
    return {std::reverse_iterator(first + tree->children_len), std::reverse_iterator(first)};
}

std::vector<TopLevel> showing(X11Connection& x, const std::vector<xcb_window_t>& windows) {
    const auto requests = mapped(windows, [&](xcb_window_t window) {
        return std::pair(xcb_get_window_attributes(x.xcb(), window), xcb_get_geometry(x.xcb(), window));
    });
    std::vector<TopLevel> shown;
    for (std::size_t at = 0; at < windows.size(); ++at) {
        const auto attributes = x.reply(xcb_get_window_attributes_reply, requests[at].first);
        const auto geometry = x.reply(xcb_get_geometry_reply, requests[at].second);
        // A window destroyed since the tree was read has no reply. Viewable means that its
        // ancestors are mapped too, and an input-only window draws nothing.
        if (!attributes || !geometry || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
            continue;
        // X's width and height leave out the border, while x and y give its outer corner: a width
        // of 200 with a border of 1 covers 202 pixels.
        const double borders = 2.0 * geometry->border_width;
        const TopLeftRect bounds{double(geometry->x), double(geometry->y), geometry->width + borders,
                                 geometry->height + borders};
        shown.push_back({windows[at], bounds, attributes->override_redirect != 0});
    }
    return shown;
}

/// The applications' windows by the frames that the window manager has put them in.
std::map<xcb_window_t, xcb_window_t> clientsByFrame(X11Connection& x, const std::vector<xcb_window_t>& topLevels) {
    const std::vector<xcb_window_t> clients = x.numbers(x.requestProperty(x.root(), "_NET_CLIENT_LIST"));
    const auto requests = mapped(clients, [&](xcb_window_t client) { return xcb_query_tree(x.xcb(), client); });
    std::map<xcb_window_t, xcb_window_t> found;
    for (std::size_t at = 0; at < clients.size(); ++at) {
        auto tree = x.reply(xcb_query_tree_reply, requests[at]);
        // A client may sit several windows deep in its frame, so this climbs until the parent is a
        // known top level or the root. Each step needs the reply before it and can't be sent
        // ahead.
        while (tree && tree->parent != x.root() && !holds(topLevels, tree->parent))
            tree = x.reply(xcb_query_tree_reply, xcb_query_tree(x.xcb(), tree->parent));
        // A client directly under the root has no frame and gets no entry; readWindows() then asks
        // the top level itself.
        if (tree && tree->parent != x.root())
            found[tree->parent] = clients[at];
    }
    return found;
}

PropertyRequests requestProperties(X11Connection& x, xcb_window_t window) {
    // Selected before the properties are requested, so that a change just after the read still
    // brings an event.
    const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(x.xcb(), window, XCB_CW_EVENT_MASK, &events);
    return {window, x.requestProperty(window, "_NET_WM_PID"), x.requestProperty(window, "WM_CLASS"),
            x.requestProperty(window, "_NET_WM_WINDOW_TYPE"), x.requestProperty(window, "_NET_WM_STATE")};
}

int managedLayer(X11Connection& x, const std::vector<xcb_atom_t>& types, const std::vector<xcb_atom_t>& states) {
    const auto is = [&](const std::string& type) { return holds(types, x.atom("_NET_WM_WINDOW_TYPE_" + type)); };
    // Tested first, so that a dock that is also kept above gets 20 and not 3.
    if (is("DOCK"))
        return dockLayer;
    const bool floats = holds(states, x.atom("_NET_WM_STATE_ABOVE")) || is("UTILITY") || is("TOOLBAR") || is("MENU") ||
                        is("SPLASH") || is("NOTIFICATION");
    return floats ? floatingLayer : 0;
}

} // namespace

std::string ownerNameIn(const std::string& windowClass) {
    // WM_CLASS holds two strings, each ended by a null: "editor\0Editor\0" gives "Editor". The
    // separator needs its explicit length, as the bare literal would be read as an empty string.
    const std::vector<std::string> instanceAndClass = splitDroppingEmpty(windowClass, std::string_view("\0", 1));
    return instanceAndClass.empty() ? std::string() : instanceAndClass.back();
}

std::vector<X11Window> readWindows(X11Connection& x) {
    const std::vector<xcb_window_t> topLevels = topLevelsFrontToBack(x);
    const std::vector<TopLevel> shown = showing(x, topLevels);
    const auto clients = clientsByFrame(x, topLevels);
    const auto requests = mapped(shown, [&](const TopLevel& top) {
        return requestProperties(x, lookUp(clients, top.window).value_or(top.window));
    });

    std::vector<X11Window> windows;
    for (std::size_t at = 0; at < shown.size(); ++at) {
        const TopLevel& top = shown[at];
        const PropertyRequests& request = requests[at];
        const auto owner = static_cast<ProcessID>(x.number(request.pid).value_or(0));
        const std::string ownerName = ownerNameIn(x.text(request.windowClass));
        const std::vector<xcb_atom_t> types = x.numbers(request.types);
        const std::vector<xcb_atom_t> states = x.numbers(request.states);

        const bool framed = request.window != top.window;
        const bool anonymous = owner == 0 && ownerName.empty();
        // The root's pixels start at 0, so a window that ends there or before shows nothing.
        const bool offScreen = top.bounds.maxX() <= 0 || top.bounds.maxY() <= 0;
        if ((anonymous && !framed) || offScreen || holds(types, x.atom("_NET_WM_WINDOW_TYPE_DESKTOP")) ||
            holds(states, x.atom("_NET_WM_STATE_HIDDEN")))
            continue;
        // An unmanaged top level that holds a client is a frame, so its layer comes from the
        // client's types and states.
        const int layer = top.unmanaged && !framed ? popUpLayer : managedLayer(x, types, states);
        windows.push_back({{request.window, owner, ownerName, top.bounds, layer}, top.window});
    }
    return windows;
}

} // namespace qm::host
