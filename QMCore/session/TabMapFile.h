#pragma once

#include "QMCore/session/TabMap.h"
#include "QMCore/support/Json.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace qm {

/// The JSON form of a tab map. Fields are named as their keys are.
struct TabMapFile {
    struct Tab {
        std::int64_t tab_start = 0;
        std::string clip;
        std::int64_t clip_start = 0;

        bool operator==(const Tab&) const = default;
    };

    std::string rate;
    std::int64_t sr = 0;
    std::int64_t handle = 0;
    /// The map's tolerance, when it had one.
    std::optional<std::int64_t> approx_samples = std::nullopt;
    /// By the editor's name for the tab.
    std::map<std::string, Tab> tabs = {};

    static TabMapFile of(const TabMap& map, std::string rate, std::int64_t sampleRate);
    static Result<TabMapFile> fromJson(const Json& json);
    Json toJson() const;

    /// By tab number, leaving out entries whose name holds none.
    std::map<std::int64_t, std::int64_t> tabStarts() const;

    bool operator==(const TabMapFile&) const = default;
};

} // namespace qm
