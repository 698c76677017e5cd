#pragma once

#include <utility>
#include <variant>

namespace qm {

template <class... Handlers>
struct Overloaded : Handlers... {
    using Handlers::operator()...;
};
template <class... Handlers>
Overloaded(Handlers...) -> Overloaded<Handlers...>;

/// Calls the handler that takes the variant's present case. A case without a handler fails to compile.
template <class Variant, class... Handlers>
decltype(auto) match(Variant&& variant, Handlers... handlers) {
    return std::visit(Overloaded{std::move(handlers)...}, std::forward<Variant>(variant));
}

} // namespace qm
