#pragma once

#include "QMCore/support/Result.h"

namespace qm {

/// A failure anywhere in the wire stack (protobuf, gRPC framing, HTTP/2): a complete sentence and nothing more.
using PTSLWireError = Error;

template <class T = void>
using WireResult = Result<T, PTSLWireError>;

} // namespace qm
