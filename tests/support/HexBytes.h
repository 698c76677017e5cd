#pragma once

#include "QMCore/support/Text.h"

#include <string>
#include <string_view>

namespace qm::testing {

/// The bytes written as "0A 1F …".
inline std::string hexBytes(std::string_view text) {
    std::string bytes;
    for (const std::string& digits : splitDroppingEmpty(text, " "))
        bytes.push_back(static_cast<char>(std::stoi(digits, nullptr, 16)));
    return bytes;
}

} // namespace qm::testing
