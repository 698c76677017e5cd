/*
 * Decides from flags and elapsed times how much of the editor's interface to read now and whether
 * to search for a missing clock, and words the cost of a follow for the log. It keeps no state:
 * the caller measures the times and counts the reads.
 */
#include "QMCore/rx/RXReadThrift.h"

#include <fmt/core.h>

#include <cmath>

namespace qm::RXReadThrift {

namespace {

double mebibytes(std::uint64_t bytes) {
    return static_cast<double>(bytes) / (1024 * 1024);
}

std::string memoryWords(const Costs& costs) {
    // Zero counts as unreadable, just like an absent value. The dereferences below rely on this
    // return.
    if (costs.startBytes.value_or(0) == 0 || costs.endBytes.value_or(0) == 0)
        return "not readable at both ends of the send";
    const double start = mebibytes(*costs.startBytes);
    const double end = mebibytes(*costs.endBytes);
    return fmt::format("{:.0f} MB → {:.0f} MB ({}{:.0f} MB) over {:.1f} min", start, end, end < start ? "−" : "+",
                       std::abs(end - start), costs.seconds / 60);
}

std::string readWords(const Costs& costs) {
    std::string words =
        fmt::format("{} looks · {} reads of {}'s own interface", costs.looks, costs.reads, costs.editor);
    // Without a look there is no average, and the division would be by zero. 30 reads in 10 looks
    // give "3.0 a look".
    if (costs.looks >= 1)
        words += fmt::format(" ({:.1f} a look)", static_cast<double>(costs.reads) / static_cast<double>(costs.looks));
    return words;
}

} // namespace

Look look(const LookFacts& facts) {
    // These cases come before all the time limits, so they give a whole read however recent the
    // last one was.
    if (!facts.haveReading || facts.titleChanged || facts.cameToFront)
        return Look::whole;
    if (facts.held || (facts.frontmost && facts.sinceInput < livelyFor))
        return facts.sinceWhole >= wholeEvery ? Look::whole : Look::digits;
    // When nothing has changed for 3 s, a clock read 0.5 s ago gives none. At 0.95 s it gives
    // digits, or whole once the last whole read is 10 s old.
    if (facts.sinceChange < livelyFor || facts.sinceClock >= quietEvery)
        return facts.sinceWhole >= wholeNet ? Look::whole : Look::digits;
    return Look::none;
}

bool searchesForClock(const SearchFacts& facts) {
    if (facts.titleChanged || facts.cameToFront || facts.sinceNoClock < searchFreely)
        return true;
    if (facts.sinceNoClock < searchSoonFor)
        return facts.sinceSearch >= searchSoon;
    // With the clock gone for 20 s and the last search 6 s ago, this searches if RX is in use (5
    // s) and waits if it isn't (60 s).
    return facts.sinceSearch >= (facts.used ? searchUsed : searchNet);
}

bool isSeparator(std::string_view character) {
    return character == ":" || character == "." || character == ";" || character == ",";
}

std::string summary(const Costs& costs) {
    return fmt::format("{} MEMORY · {} · {} · {}", costs.editor, memoryWords(costs), readWords(costs),
                       costs.on ? "thrift on" : "thrift OFF (RXReadThrift off)");
}

} // namespace qm::RXReadThrift
