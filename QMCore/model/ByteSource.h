#pragma once

#include "QMCore/support/Result.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace qm {

/// Bytes that can be read at any offset.
class ByteSource {
public:
    virtual ~ByteSource() = default;

    virtual std::int64_t size() const = 0;
    /// Fewer than `count` only at the end. The offset is never negative.
    virtual Result<std::string> read(std::int64_t offset, std::size_t count) const = 0;
};

} // namespace qm
