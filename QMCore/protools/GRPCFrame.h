#pragma once

#include "QMCore/protools/PTSLWireError.h"

#include <string>
#include <string_view>
#include <vector>

/// gRPC's length-prefixed messages, without compression.
namespace qm::GRPCFrame {

std::string wrap(std::string_view message);
/// The messages of a whole response body, as views into it.
WireResult<std::vector<std::string_view>> unwrap(std::string_view body);

} // namespace qm::GRPCFrame
