#pragma once

#include "QMCore/support/Result.h"

#include <string_view>
#include <utility>

namespace qm::host {

/// Owns a file descriptor.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int number) : number(number) {}
    Descriptor(Descriptor&& other) noexcept : number(std::exchange(other.number, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        std::swap(number, other.number);
        other.close();
        return *this;
    }
    ~Descriptor() { close(); }

    int get() const { return number; }
    explicit operator bool() const { return number >= 0; }
    void close();
    Result<> writeAll(std::string_view bytes) const;

private:
    int number = -1;
};

/// Both ends close on exec. Closing the writing end wakes a poll() on the reading end.
struct Pipe {
    Descriptor reading;
    Descriptor writing;

    static Result<Pipe> open();
};

} // namespace qm::host
