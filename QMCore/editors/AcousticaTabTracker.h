#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace qm {

/// Acoustica's cursor and view fields, in milliseconds.
struct AcousticaView {
    std::int64_t cursor = 0;
    std::int64_t viewFrom = 0;
    std::int64_t viewTo = 0;
    std::int64_t viewDuration = 0;

    /// From four texts of the form "H:MM:SS:mmm".
    static std::optional<AcousticaView> parse(std::string_view cursor, std::string_view viewFrom,
                                              std::string_view viewTo, std::string_view viewDuration);

    bool operator==(const AcousticaView&) const = default;
};

/// Tells tabs apart by their views alone, taking a jump of both cursor and range for a change of tab. The reader can
/// tell documents apart by their elements, and so uses AcousticaTabIdentity instead.
class AcousticaTabTracker {
public:
    /// Milliseconds by tab number.
    using Lengths = std::map<std::int64_t, std::int64_t>;

    AcousticaTabTracker(Lengths tabLengths, std::int64_t toleranceMs)
        : tabLengths_(std::move(tabLengths)), toleranceMs_(toleranceMs) {}

    /// The tab that shows this view; absent when that can't be told.
    std::optional<std::int64_t> update(const AcousticaView& view);

    const Lengths& tabLengths() const { return tabLengths_; }
    std::int64_t toleranceMs() const { return toleranceMs_; }
    std::optional<std::int64_t> current() const { return current_; }

private:
    // Each of these leaves the current tab out.
    std::optional<std::int64_t> seenBefore(const AcousticaView& view) const;
    std::optional<std::int64_t> zoomedToFit(const AcousticaView& view) const;
    std::optional<std::int64_t> longEnough(const AcousticaView& view) const;
    template <class Test>
    std::optional<std::int64_t> onlyTab(Test test) const;

    Lengths tabLengths_;
    std::int64_t toleranceMs_;
    std::optional<std::int64_t> current_;
    std::optional<AcousticaView> last;
    /// The last view of each tab that was identified.
    std::map<std::int64_t, AcousticaView> known;
};

} // namespace qm
