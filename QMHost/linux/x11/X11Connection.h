#pragma once

#include "QMCore/support/Lifetime.h"
#include "QMCore/support/Observers.h"
#include "QMCore/support/Result.h"

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qm::host {

struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <class T>
using X11Reply = std::unique_ptr<T, FreeReply>;

/// A connection to the X server apart from Qt's, with a thread that waits for its events. Any thread may use it.
class X11Connection {
public:
    using Listener = std::function<void(const xcb_generic_event_t&)>;

    /// Without a name, the display of the environment.
    static Result<std::unique_ptr<X11Connection>> open(const std::string& display = {});
    X11Connection(xcb_connection_t* connection, xcb_window_t root);
    ~X11Connection();

    xcb_connection_t* xcb() const { return connection; }
    xcb_window_t root() const { return root_; }
    xcb_atom_t atom(std::string_view name);

    /// Waits for a request's reply, which is null after an error: `x.reply(xcb_query_tree_reply, cookie)`.
    template <class Reply, class Cookie>
    X11Reply<Reply> reply(Reply* (*fetch)(xcb_connection_t*, Cookie, xcb_generic_error_t**), Cookie cookie) const {
        return X11Reply<Reply>(fetch(connection, cookie, nullptr));
    }
    /// Returns when the server has carried out all requests so far.
    void sync() const;

    /// Many properties can be requested in one round trip. Each request is then read once, by one of the three below.
    xcb_get_property_cookie_t requestProperty(xcb_window_t window, std::string_view name);
    std::vector<std::uint32_t> numbers(xcb_get_property_cookie_t request) const;
    std::optional<std::uint32_t> number(xcb_get_property_cookie_t request) const;
    std::string text(xcb_get_property_cookie_t request) const;

    /// Adds to the events that the root window reports.
    void selectRootEvents(std::uint32_t mask);
    /// The listener gets every event, on the event thread: it may ask the server, and posts all else to a queue. Once
    /// the subscription is cancelled, which must be before the connection goes, it isn't running and won't again.
    Subscription listen(Listener listener);

    static std::uint8_t typeOf(const xcb_generic_event_t& event) { return event.response_type & 0x7f; }
    /// Whether the event says that a window's property of this name has changed.
    bool changes(const xcb_generic_event_t& event, std::string_view property);

private:
    void deliverEvents();

    xcb_connection_t* connection;
    xcb_window_t root_;

    std::mutex mutex;
    std::map<std::string, xcb_atom_t, std::less<>> atoms;
    std::uint32_t rootEvents = 0;

    std::mutex listenersMutex;
    Observers<const xcb_generic_event_t&> listeners;
    std::thread eventThread;
};

} // namespace qm::host
