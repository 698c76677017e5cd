#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

/// One file in Acoustica's temporary folder: bare samples, without a header.
struct AcousticaFile {
    static constexpr std::int64_t bytesPerSample = 4;

    std::string name;
    std::int64_t size = 0;
    /// Only ever compared with another modification time.
    double modified = 0;

    /// Whether the name is the prefix, a number and ".tmp".
    static bool numbered(std::string_view name, std::string_view prefix);
    /// A document's audio: a tab that Pro Tools sent, or the result of an edit.
    bool isAudio() const { return numbered(name, "audio"); }
    /// A tab on its way back to Pro Tools.
    bool isRender() const { return numbered(name, "render"); }

    bool operator==(const AcousticaFile&) const = default;
};

} // namespace qm
