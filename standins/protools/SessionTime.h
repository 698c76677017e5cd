#pragma once

#include "QMCore/model/TimecodeMath.h"
#include "standins/common/ProToolsSession.h"

#include <cstdint>

namespace qm::standin {

/// A rate that Pro Tools doesn't have counts as 24.
inline TimecodeMath timecodeMath(const ProToolsSession& session) {
    return {FrameRate::fromTrace(session.rate).value_or(FrameRate::fps24), session.sampleRate};
}

/// The session start, in frames since 00:00:00:00.
inline std::int64_t startFrame(const ProToolsSession& session) {
    return Timecode::parse(session.start).value_or(Timecode()).frameIndex(timecodeMath(session).rate);
}

} // namespace qm::standin
