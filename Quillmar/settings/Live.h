#pragma once

#include <concepts>
#include <functional>
#include <utility>

namespace qm {

/// A value that is asked for anew at every redraw. It is made from a function, or from a value that never changes.
template <class T>
class Live {
public:
    Live(T fixed) : read([fixed = std::move(fixed)] { return fixed; }) {}
    template <std::invocable Read>
    Live(Read read) : read(std::move(read)) {}

    T operator()() const { return read(); }

private:
    std::function<T()> read;
};

/// Where a control's value comes from, and where the user's choice goes. The control keeps neither: it shows what
/// `get` says afterwards.
template <class T>
struct Binding {
    Live<T> get;
    std::function<void(T)> set;
};

} // namespace qm
