#pragma once

#include "QMCore/model/EditorKind.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace qm {

/// Where the user has gone from the editor. Coming back, and going from another application to Pro Tools, count at
/// once; every other move only when check() finds that it has lasted.
class FrontAppWatch {
public:
    enum class Front { editor, ours, proTools, other };
    enum class Away { proTools, other };

    /// The application in front, and the ones it may be.
    struct Applications {
        std::int32_t pid = 0;
        /// Empty when it has none.
        std::string_view bundleID = {};
        std::int32_t ourPID = 0;
        EditorKind editor = EditorKind::rx;
        std::optional<std::int32_t> editorPID = std::nullopt;
    };

    static constexpr double hold = 0.5;
    static constexpr std::string_view proToolsBundleID = "com.avid.ProTools";
    static constexpr std::string_view videoEngineBundleID = "com.avid.AvidVideoEngine";

    static Front front(const Applications& applications);

    /// Absent while the editor is in front. Switching to Quillmar leaves it as it was.
    std::optional<Away> away() const { return away_; }

    void start(Front front);
    /// Both tell whether away() changed.
    bool note(Front front, double now);
    bool check(double now);
    /// Seconds until check() can confirm the pending move; absent when there is none.
    std::optional<double> due(double now) const;

    bool operator==(const FrontAppWatch&) const = default;

private:
    bool settle(std::optional<Away> away);

    std::optional<Away> away_;
    std::optional<Away> waiting;
    std::optional<double> since;
};

std::string_view rawValue(FrontAppWatch::Front front);
std::string_view rawValue(FrontAppWatch::Away away);

} // namespace qm
