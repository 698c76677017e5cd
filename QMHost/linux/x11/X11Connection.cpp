#include "QMHost/linux/x11/X11Connection.h"

#include "QMCore/support/Collections.h"
#include "QMHost/linux/ThreadSetup.h"

#include <sys/socket.h>

namespace qm::host {

namespace {

constexpr std::uint32_t longestProperty = 16384;

} // namespace

Result<std::unique_ptr<X11Connection>> X11Connection::open(const std::string& display) {
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return fail("the X display can't be opened");
    }
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; screenNumber > 0; --screenNumber)
        xcb_screen_next(&screen);
    return std::make_unique<X11Connection>(connection, screen.data->root);
}

X11Connection::X11Connection(xcb_connection_t* connection, xcb_window_t root)
    : connection(connection), root_(root), eventThread([this] { deliverEvents(); }) {}

X11Connection::~X11Connection() {
    // The only way to end xcb's wait that works with a server that hangs.
    shutdown(xcb_get_file_descriptor(connection), SHUT_RD);
    eventThread.join();
    xcb_disconnect(connection);
}

void X11Connection::deliverEvents() {
    setUpThread("Quillmar.x11", Priority::userInteractive);
    while (const X11Reply<xcb_generic_event_t> event{xcb_wait_for_event(connection)}) {
        const std::scoped_lock lock(listenersMutex);
        listeners.notify(*event);
    }
}

Subscription X11Connection::listen(Listener listener) {
    const std::scoped_lock lock(listenersMutex);
    return Subscription([this, added = std::make_shared<Subscription>(listeners.add(std::move(listener)))] {
        const std::scoped_lock ending(listenersMutex);
        added->cancel();
    });
}

xcb_atom_t X11Connection::atom(std::string_view name) {
    const std::scoped_lock lock(mutex);
    if (const auto known = lookUp(atoms, name))
        return *known;
    const auto interned = reply(xcb_intern_atom_reply, xcb_intern_atom(connection, false, name.size(), name.data()));
    return atoms[std::string(name)] = interned ? interned->atom : xcb_atom_t{XCB_ATOM_NONE};
}

void X11Connection::sync() const {
    reply(xcb_get_input_focus_reply, xcb_get_input_focus(connection));
}

xcb_get_property_cookie_t X11Connection::requestProperty(xcb_window_t window, std::string_view name) {
    return xcb_get_property(connection, false, window, atom(name), XCB_ATOM_ANY, 0, longestProperty);
}

std::vector<std::uint32_t> X11Connection::numbers(xcb_get_property_cookie_t request) const {
    const auto property = reply(xcb_get_property_reply, request);
    if (!property || property->format != 32)
        return {};
    const auto* first = static_cast<const std::uint32_t*>(xcb_get_property_value(property.get()));
    return {first, first + property->value_len};
}

std::optional<std::uint32_t> X11Connection::number(xcb_get_property_cookie_t request) const {
    const std::vector<std::uint32_t> all = numbers(request);
    return all.empty() ? std::nullopt : std::optional(all.front());
}

std::string X11Connection::text(xcb_get_property_cookie_t request) const {
    const auto property = reply(xcb_get_property_reply, request);
    if (!property || property->format != 8)
        return {};
    return {static_cast<const char*>(xcb_get_property_value(property.get())), property->value_len};
}

void X11Connection::selectRootEvents(std::uint32_t mask) {
    const std::scoped_lock lock(mutex);
    rootEvents |= mask;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &rootEvents);
    sync();
}

bool X11Connection::changes(const xcb_generic_event_t& event, std::string_view property) {
    return typeOf(event) == XCB_PROPERTY_NOTIFY &&
           reinterpret_cast<const xcb_property_notify_event_t&>(event).atom == atom(property);
}

} // namespace qm::host
