#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/session/ProToolsSendRead.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/// Acoustica's transfer files say neither their length nor their channels, so both are inferred from Pro Tools' side.
namespace qm::AcousticaCaptures {

/// One way to read a send's files. Both maps are by tab number.
struct Candidate {
    std::map<std::int64_t, TabCapture> captures = {};
    std::map<std::int64_t, std::int64_t> channels = {};
    std::string label = {};

    bool operator==(const Candidate&) const = default;
};

/// The distinct readings that divide every tab's bytes, the likeliest first.
std::vector<Candidate> candidates(std::vector<TabAudio> tabs, const ProToolsSendRead& read);

} // namespace qm::AcousticaCaptures
