#pragma once

namespace qm::ProToolsVideo {

/// Why driving Pro Tools' video ends.
enum class End { sentBack, cleared, bypass, off, settingOff, quit, sendEnded };

} // namespace qm::ProToolsVideo
