#pragma once

#include "QMCore/follow/FollowStats.h"
#include "QMCore/follow/SpectrogramDrag.h"
#include "QMCore/model/AppSettings.h"
#include "QMCore/support/Date.h"
#include "QMHost/Input.h"
#include "Quillmar/engine/sends/MappedSend.h"

#include <optional>
#include <string>
#include <vector>

/// The log's and the reads trace's words on a follow.
namespace qm::FollowWords {

struct TraceFacts {
    EditorKind editor = EditorKind::rx;
    /// Our build, the system and the editor, each with its version.
    std::string versions;
    Date started;
    AppSettings::MovieStart movieStart;
    double movieStartSeconds = 0;
    std::optional<double> movieLength = std::nullopt;
};

struct Summary {
    const FollowStats& stats;
    EditorKind editor = EditorKind::rx;
    std::string drags;
    std::int64_t blips = 0;
    double longestBlip = 0;
    /// Our own CPU and memory use.
    std::string process;
};

std::vector<std::string> readsHeader(const TraceFacts& facts, const MappedSend& send);
std::string summaryLine(const Summary& summary);
/// `trusted`: drags on the tab are followed after this click.
std::string clickLine(const SpectrogramDrag::Check& check, bool trusted);
std::string clickEvent(const SpectrogramDrag::Check& check);
std::string scrollEvent(const host::ScrollEvent& event, TopLeftPoint pointer, std::string_view tab);
/// "120,45"
std::string point(TopLeftPoint point);

} // namespace qm::FollowWords
