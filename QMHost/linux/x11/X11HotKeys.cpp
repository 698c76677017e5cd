#include "QMHost/linux/x11/X11HotKeys.h"

#include "QMCore/support/Collections.h"

#include <linux/input-event-codes.h>

namespace qm::host {

namespace {

struct Key {
    std::uint16_t keyCode;
    std::uint32_t kernelCode;
};

// clang-format off
constexpr Key keys[]{
    {0, KEY_A}, {1, KEY_S}, {2, KEY_D}, {3, KEY_F}, {4, KEY_H}, {5, KEY_G}, {6, KEY_Z}, {7, KEY_X}, {8, KEY_C},
    {9, KEY_V}, {10, KEY_102ND}, {11, KEY_B}, {12, KEY_Q}, {13, KEY_W}, {14, KEY_E}, {15, KEY_R}, {16, KEY_Y},
    {17, KEY_T}, {18, KEY_1}, {19, KEY_2}, {20, KEY_3}, {21, KEY_4}, {22, KEY_6}, {23, KEY_5}, {24, KEY_EQUAL},
    {25, KEY_9}, {26, KEY_7}, {27, KEY_MINUS}, {28, KEY_8}, {29, KEY_0}, {30, KEY_RIGHTBRACE}, {31, KEY_O},
    {32, KEY_U}, {33, KEY_LEFTBRACE}, {34, KEY_I}, {35, KEY_P}, {36, KEY_ENTER}, {37, KEY_L}, {38, KEY_J},
    {39, KEY_APOSTROPHE}, {40, KEY_K}, {41, KEY_SEMICOLON}, {42, KEY_BACKSLASH}, {43, KEY_COMMA}, {44, KEY_SLASH},
    {45, KEY_N}, {46, KEY_M}, {47, KEY_DOT}, {48, KEY_TAB}, {49, KEY_SPACE}, {50, KEY_GRAVE}, {51, KEY_BACKSPACE},
    {53, KEY_ESC}, {65, KEY_KPDOT}, {67, KEY_KPASTERISK}, {69, KEY_KPPLUS}, {75, KEY_KPSLASH}, {76, KEY_KPENTER},
    {78, KEY_KPMINUS}, {81, KEY_KPEQUAL}, {82, KEY_KP0}, {83, KEY_KP1}, {84, KEY_KP2}, {85, KEY_KP3}, {86, KEY_KP4},
    {87, KEY_KP5}, {88, KEY_KP6}, {89, KEY_KP7}, {91, KEY_KP8}, {92, KEY_KP9}, {93, KEY_YEN}, {94, KEY_RO},
    {95, KEY_KPCOMMA}, {96, KEY_F5}, {97, KEY_F6}, {98, KEY_F7}, {99, KEY_F3}, {100, KEY_F8}, {101, KEY_F9},
    {103, KEY_F11}, {109, KEY_F10}, {111, KEY_F12}, {115, KEY_HOME}, {116, KEY_PAGEUP}, {117, KEY_DELETE},
    {118, KEY_F4}, {119, KEY_END}, {120, KEY_F2}, {121, KEY_PAGEDOWN}, {122, KEY_F1}, {123, KEY_LEFT},
    {124, KEY_RIGHT}, {125, KEY_DOWN}, {126, KEY_UP}};
// clang-format on

/// X numbers the keys as the kernel does, but from here.
constexpr std::uint32_t firstXKey = 8;

constexpr std::uint16_t capsLock = XCB_MOD_MASK_LOCK;
constexpr std::uint16_t numLock = XCB_MOD_MASK_2;
constexpr std::uint16_t scrollLock = XCB_MOD_MASK_3;
/// A grab is for one exact state of the modifiers, so each combination takes one for every state of the locks.
constexpr std::uint16_t lockStates[]{0,
                                     capsLock,
                                     numLock,
                                     scrollLock,
                                     capsLock | numLock,
                                     capsLock | scrollLock,
                                     numLock | scrollLock,
                                     capsLock | numLock | scrollLock};

std::uint16_t maskOf(std::uint32_t modifiers) {
    return (modifiers & KeyCombination::command ? XCB_MOD_MASK_4 : 0) |
           (modifiers & KeyCombination::shift ? XCB_MOD_MASK_SHIFT : 0) |
           (modifiers & KeyCombination::option ? XCB_MOD_MASK_1 : 0) |
           (modifiers & KeyCombination::control ? XCB_MOD_MASK_CONTROL : 0);
}

} // namespace

X11HotKeys::X11HotKeys(X11Connection& x, TaskQueue& main)
    : x(x), main(main), listening(x.listen([this](const xcb_generic_event_t& event) { handle(event); })) {}

std::optional<Subscription> X11HotKeys::take(KeyCombination combination, std::function<void()> pressed) {
    const Key* key = firstWhere(keys, [&](const Key& known) { return known.keyCode == combination.keyCode; });
    if (!key)
        return std::nullopt;
    const Grab wanted{static_cast<xcb_keycode_t>(key->kernelCode + firstXKey), maskOf(combination.modifiers)};
    if (taken.contains(wanted) || !grab(wanted))
        return std::nullopt;
    taken[wanted] = std::move(pressed);
    return Subscription(lifetime.guard([this, wanted] {
        taken.erase(wanted);
        ungrab(wanted);
    }));
}

std::optional<std::uint16_t> X11HotKeys::keyCode(std::uint32_t scanCode) const {
    const Key* key = firstWhere(keys, [&](const Key& known) { return known.kernelCode + firstXKey == scanCode; });
    return key ? std::optional(key->keyCode) : std::nullopt;
}

bool X11HotKeys::grab(Grab wanted) {
    const auto requests = mapped(lockStates, [&](std::uint16_t locks) {
        return xcb_grab_key_checked(x.xcb(), false, x.root(), wanted.modifiers | locks, wanted.key, XCB_GRAB_MODE_ASYNC,
                                    XCB_GRAB_MODE_ASYNC);
    });
    bool refused = false;
    for (const xcb_void_cookie_t request : requests)
        if (const X11Reply<xcb_generic_error_t> error{xcb_request_check(x.xcb(), request)})
            refused = true;
    if (refused)
        ungrab(wanted);
    return !refused;
}

void X11HotKeys::ungrab(Grab held) {
    for (const std::uint16_t locks : lockStates)
        xcb_ungrab_key(x.xcb(), held.key, x.root(), held.modifiers | locks);
    x.sync();
}

void X11HotKeys::handle(const xcb_generic_event_t& event) {
    const auto& key = reinterpret_cast<const xcb_key_press_event_t&>(event);
    if (X11Connection::typeOf(event) == XCB_KEY_RELEASE)
        lastRelease = key;
    // A key that is held down repeats as a release and a press of the same moment.
    if (X11Connection::typeOf(event) != XCB_KEY_PRESS ||
        (key.detail == lastRelease.detail && key.time == lastRelease.time))
        return;
    const Grab hit{key.detail, static_cast<std::uint16_t>(key.state & maskOf(~0U))};
    main.post(lifetime.guard([this, hit] {
        if (const auto pressed = lookUp(taken, hit))
            (*pressed)();
    }));
}

} // namespace qm::host
