#include "QMHost/linux/x11/X11Input.h"

#include <unistd.h>
#include <xcb/xinput.h>

namespace qm::host {

namespace {

// X reports each notch of a wheel as a click of one of these buttons.
constexpr std::uint32_t wheelUp = 4;
constexpr std::uint32_t wheelDown = 5;
constexpr std::uint32_t wheelLeft = 6;
constexpr std::uint32_t wheelRight = 7;

constexpr unsigned middleButton = 4;

std::optional<std::uint8_t> findXInput(X11Connection& x) {
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(x.xcb(), &xcb_input_id);
    if (!extension || !extension->present ||
        !x.reply(xcb_input_xi_query_version_reply, xcb_input_xi_query_version(x.xcb(), 2, 2)))
        return std::nullopt;
    return extension->major_opcode;
}

void selectRawEvents(X11Connection& x) {
    const struct {
        xcb_input_event_mask_t header{.deviceid = XCB_INPUT_DEVICE_ALL_MASTER, .mask_len = 1};
        std::uint32_t events = XCB_INPUT_XI_EVENT_MASK_RAW_KEY_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_KEY_RELEASE |
                               XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_PRESS | XCB_INPUT_XI_EVENT_MASK_RAW_BUTTON_RELEASE;
    } selection;
    xcb_input_xi_select_events(x.xcb(), x.root(), 1, &selection.header);
    x.sync();
}

xcb_query_pointer_reply_t queryPointer(X11Connection& x) {
    const auto state = x.reply(xcb_query_pointer_reply, xcb_query_pointer(x.xcb(), x.root()));
    return state ? *state : xcb_query_pointer_reply_t{};
}

unsigned readButtons(X11Connection& x) {
    const std::uint16_t held = queryPointer(x).mask;
    return (held & XCB_BUTTON_MASK_1 ? Input::leftButton : 0) | (held & XCB_BUTTON_MASK_3 ? Input::rightButton : 0) |
           (held & XCB_BUTTON_MASK_2 ? middleButton : 0);
}

} // namespace

X11Input::X11Input(X11Connection& x, const X11Desktop& desktop, TaskQueue& main, const Clock& clock)
    : x(x), desktop(desktop), main(main), clock(clock), xinput(findXInput(x)), lastInput(clock.uptime()),
      buttons([&x] { return readButtons(x); }),
      listening(x.listen([this](const xcb_generic_event_t& event) { handle(event); })) {
    if (xinput)
        selectRawEvents(x);
}

TopLeftPoint X11Input::pointer() const {
    const xcb_query_pointer_reply_t state = queryPointer(x);
    return desktop.inPoints({double(state.root_x), double(state.root_y)});
}

unsigned X11Input::pressedButtons() const {
    return xinput ? buttons.get() : readButtons(x);
}

double X11Input::sinceKeyOrClick() const {
    const double last = lastInput;
    return clock.uptime() - last;
}

Subscription X11Input::onScroll(std::function<void(const ScrollEvent&)> observer) {
    scrollObserved = true;
    return scrolled.add(std::move(observer));
}

void X11Input::handle(const xcb_generic_event_t& event) {
    const auto& raw = reinterpret_cast<const xcb_input_raw_button_press_event_t&>(event);
    if (X11Connection::typeOf(event) != XCB_GE_GENERIC || raw.extension != xinput)
        return;
    lastInput = clock.uptime();
    if (raw.event_type != XCB_INPUT_RAW_BUTTON_PRESS && raw.event_type != XCB_INPUT_RAW_BUTTON_RELEASE)
        return;
    if (raw.detail < wheelUp || raw.detail > wheelRight)
        buttons.invalidate();
    else if (raw.event_type == XCB_INPUT_RAW_BUTTON_PRESS && scrollObserved)
        noteWheel(raw.detail);
}

void X11Input::noteWheel(std::uint32_t button) {
    const xcb_query_pointer_reply_t state = queryPointer(x);
    if (desktop.ownerOfTopLevel(state.child) == getpid())
        return;
    const ScrollEvent scroll{.deltaX = double((button == wheelLeft) - (button == wheelRight)),
                             .deltaY = double((button == wheelUp) - (button == wheelDown)),
                             .command = (state.mask & XCB_MOD_MASK_4) != 0,
                             .option = (state.mask & XCB_MOD_MASK_1) != 0,
                             .control = (state.mask & XCB_MOD_MASK_CONTROL) != 0,
                             .shift = (state.mask & XCB_MOD_MASK_SHIFT) != 0};
    main.post(lifetime.guard([this, scroll] {
        scrolled.notify(scroll);
        scrollObserved = !scrolled.empty();
    }));
}

} // namespace qm::host
