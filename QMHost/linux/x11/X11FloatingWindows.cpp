#include "QMHost/linux/x11/X11FloatingWindows.h"

#include "QMCore/support/Collections.h"

#include <algorithm>

namespace qm::host {
namespace {

constexpr std::string_view levelProperty = "_QUILLMAR_WINDOW_LEVEL";
constexpr std::string_view stackingProperty = "_NET_CLIENT_LIST_STACKING";
constexpr std::uint32_t allDesktops = 0xFFFFFFFF;
constexpr std::uint32_t addState = 1;
/// A pager's requests are carried out as they stand; an application's are second-guessed.
constexpr std::uint32_t asPager = 2;
/// How often the window manager is asked to mend one order of the windows.
constexpr int mostTries = 4;

} // namespace

X11FloatingWindows::X11FloatingWindows(X11Connection& x, TaskQueue& main) : x(x) {
    x.selectRootEvents(XCB_EVENT_MASK_PROPERTY_CHANGE);
    listening = x.listen([&x, &main, onChange = Task(lifetime.guard([this] { review(); }))](const auto& event) {
        if (x.changes(event, stackingProperty))
            main.post(onChange);
    });
}

void X11FloatingWindows::arrange(WindowNumber window, WindowLevel level, WindowBehavior behavior) {
    ours[window] = {level, behavior};
    apply(window, ours[window]);
    review();
}

void X11FloatingWindows::forget(WindowNumber window) {
    ours.erase(window);
    pictures.forget(window);
}

bool X11FloatingWindows::putPicture(WindowNumber window, const Picture& picture, PixelRect at,
                                    const std::vector<PixelRect>& parts) {
    return pictures.put(window, picture, at, parts);
}

std::optional<Picture>
X11FloatingWindows::makePicture(PixelSize size,
                                const std::function<void(std::uint8_t* pixels, int bytesPerRow)>& paint) {
    return pictures.make(size, paint);
}

void X11FloatingWindows::orderFront(WindowNumber window) {
    const std::optional<Arrangement> arrangement = lookUp(ours, window);
    if (!arrangement)
        return;
    apply(window, *arrangement);
    // A low window that was raised would flash over the floating ones before it is put back.
    if (arrangement->level >= floatingWindowLevel)
        restack(window, XCB_STACK_MODE_ABOVE);
    // It may still be on its way to the screen, even if it was there a moment ago.
    std::erase_if(stacking, [&](const Stacked& entry) { return entry.window == window; });
}

void X11FloatingWindows::review() {
    if (ours.empty())
        return;
    const std::vector<Stacked> before = std::exchange(stacking, readStacking());
    // The same order again was either refused by the window manager, or mended and spoilt since the last look.
    timesUnchanged = stacking == before ? std::min(timesUnchanged + 1, mostTries) : 0;
    if (timesUnchanged == mostTries)
        return;
    for (const auto& [window, arrangement] : ours) {
        const auto isThis = [window = window](const Stacked& entry) { return entry.window == window; };
        if (firstWhere(stacking, isThis) && !firstWhere(before, isThis))
            apply(window, arrangement);
    }
    restoreLevels();
}

std::vector<X11FloatingWindows::Stacked> X11FloatingWindows::readStacking() {
    struct Request {
        xcb_window_t window;
        xcb_get_property_cookie_t level;
        xcb_get_property_cookie_t states;
    };
    const auto requests = mapped(x.numbers(x.requestProperty(x.root(), stackingProperty)), [&](xcb_window_t window) {
        return Request{window, x.requestProperty(window, levelProperty), x.requestProperty(window, "_NET_WM_STATE")};
    });
    return mapped(requests, [&](const Request& request) {
        const std::optional<WindowLevel> level = x.number(request.level);
        const bool floats = holds(x.numbers(request.states), x.atom("_NET_WM_STATE_ABOVE"));
        return Stacked{request.window, level.value_or(floats ? floatingWindowLevel : normalWindowLevel)};
    });
}

void X11FloatingWindows::restoreLevels() {
    if (std::ranges::is_sorted(stacking, {}, &Stacked::level))
        return;
    std::vector<Stacked> shown = filtered(stacking, [&](const Stacked& entry) { return ours.contains(entry.window); });
    std::ranges::stable_sort(shown, {}, &Stacked::level);
    for (const Stacked& entry : shown)
        if (entry.level >= floatingWindowLevel)
            restack(entry.window, XCB_STACK_MODE_ABOVE);
    for (auto entry = shown.rbegin(); entry != shown.rend(); ++entry)
        if (entry->level < floatingWindowLevel)
            restack(entry->window, XCB_STACK_MODE_BELOW);
}

/// The window manager takes no notice while the window doesn't show.
void X11FloatingWindows::apply(xcb_window_t window, Arrangement arrangement) {
    const auto level = static_cast<std::uint32_t>(arrangement.level);
    xcb_change_property(x.xcb(), XCB_PROP_MODE_REPLACE, window, x.atom(levelProperty), XCB_ATOM_CARDINAL, 32, 1,
                        &level);
    const std::uint32_t current = x.number(x.requestProperty(x.root(), "_NET_CURRENT_DESKTOP")).value_or(0);
    ask(window, "_NET_WM_DESKTOP", {(arrangement.behavior & joinsAllDesktops) != 0 ? allDesktops : current, asPager});
    if ((arrangement.behavior & ignoresCycle) != 0)
        ask(window, "_NET_WM_STATE",
            {addState, x.atom("_NET_WM_STATE_SKIP_TASKBAR"), x.atom("_NET_WM_STATE_SKIP_PAGER"), asPager});
}

/// To the top or the bottom of its layer.
void X11FloatingWindows::restack(xcb_window_t window, xcb_stack_mode_t direction) {
    ask(window, "_NET_RESTACK_WINDOW", {asPager, XCB_NONE, direction});
}

void X11FloatingWindows::ask(xcb_window_t window, std::string_view request, std::array<std::uint32_t, 5> arguments) {
    xcb_client_message_event_t message{
        .response_type = XCB_CLIENT_MESSAGE, .format = 32, .window = window, .type = x.atom(request)};
    std::ranges::copy(arguments, message.data.data32);
    xcb_send_event(x.xcb(), 0, x.root(), XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(x.xcb());
}

} // namespace qm::host
