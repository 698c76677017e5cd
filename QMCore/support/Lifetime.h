#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace qm {

/// Lets callbacks hold their owner weakly. The owner keeps a Lifetime as a member and wraps what it hands out in
/// guard(). A guarded callback may be carried anywhere, but must run on the queue on which the owner is destroyed.
class Lifetime {
public:
    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;

    /// The callback, doing nothing once the owner is gone.
    template <class Callback>
    auto guard(Callback callback) const {
        return [alive = std::weak_ptr(token), callback = std::move(callback)](auto&&... arguments) mutable {
            if (!alive.expired())
                callback(std::forward<decltype(arguments)>(arguments)...);
        };
    }

private:
    std::shared_ptr<char> token = std::make_shared<char>();
};

/// Keeps something going (a timer, an observer, a watch) until it is cancelled, replaced or destroyed.
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> end) : end(std::move(end)) {}
    Subscription(Subscription&& other) noexcept : end(std::exchange(other.end, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            end = std::exchange(other.end, nullptr);
        }
        return *this;
    }
    ~Subscription() { cancel(); }

    void cancel() {
        if (const auto ending = std::exchange(end, nullptr))
            ending();
    }
    /// Lets it go on without this handle.
    void detach() { end = nullptr; }
    /// True until it is cancelled or detached, also after a one-shot timer has fired.
    explicit operator bool() const { return end != nullptr; }

private:
    std::function<void()> end;
};

} // namespace qm
