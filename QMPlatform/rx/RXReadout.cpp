/*
 * Finds the clock, unit and selection elements of RX's main window by their accessibility
 * descriptions, then reads texts from the kept elements without searching again. locate() has to
 * come first and discards the earlier elements together with their remembered texts. The readers
 * afterwards either ask for fresh values or reuse the remembered ones, and elementReads_ adds up
 * the cost of both the search and the value reads.
 */
#include "QMPlatform/rx/RXReadout.h"

#include "QMCore/rx/RXReadThrift.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMPlatform/model/AX.h"

namespace qm {

namespace {

constexpr int deepestLevel = 8;

} // namespace

std::int64_t RXReadout::locate(const host::AXElement& mainWindow) {
    found = {.window = mainWindow};
    const std::int64_t walked = walk(mainWindow, 0);
    // Charges a flat two reads per walked element, for its description and its children, even
    // where the walk stopped early: 50 elements add 100.
    elementReads_ += 2 * walked;
    return walked;
}

std::int64_t RXReadout::walk(const host::AXElement& element, int depth) {
    std::int64_t walked = 1;
    // With anyFormat the walk never counts as complete, because further unit labels may still turn
    // up. The depth and completeness tests stand before take(), so that an element they turn away
    // costs no accessibility call, though it still counts as walked.
    const bool complete = !anyFormat && !found.clockChars.empty() && found.selStart && found.selEnd;
    if (depth > deepestLevel || complete || take(element))
        return walked;
    for (const host::AXElement& child : AX::children(accessibility, element))
        walked += walk(child, depth + 1);
    return walked;
}

/// Keeps the element if it is one of ours, and tells whether the walk ends at it.
bool RXReadout::take(const host::AXElement& element) {
    const std::string description = AX::string(accessibility, element, "AXDescription");
    if (description == "Clock")
        found.clockChars = charactersOf(element);
    else if (description == "Selection start time")
        found.selStart = element;
    else if (description == "Selection end time")
        found.selEnd = element;
    else if (anyFormat && description == "Samp Text")
        found.sampText = element;
    else if (anyFormat && description == "Time Unit")
        found.unitLabels.push_back(element);
    else
        return description == "EditorView" || description == "Element Panel";
    // Ends the walk at a matched element, whose children aren't searched. A second match replaces
    // the first, except for unit labels, which add up.
    return true;
}

std::vector<host::AXElement> RXReadout::charactersOf(const host::AXElement& clock) const {
    // Without anyFormat, a clock that shows another format leaves this empty, and hasClock() is
    // then false.
    return filtered(AX::children(accessibility, clock), [this](const host::AXElement& child) {
        return anyFormat || AX::string(accessibility, child, "AXDescription").starts_with("HMS Text");
    });
}

std::string RXReadout::title() const {
    return found.window ? AX::string(accessibility, *found.window, "AXTitle") : std::string();
}

std::string RXReadout::readoutText(bool whole) {
    if (whole || !readDigits())
        found.clockValues = values(found.clockChars);
    const std::string text = join(found.clockValues, "");
    return text.empty() && found.sampText ? value(*found.sampText) : text;
}

/// False when the clock has to be read whole: it never was, or no digit reads any more.
bool RXReadout::readDigits() {
    if (found.clockValues.size() != found.clockChars.size())
        return false;
    std::vector<std::size_t> places;
    // If the third of four characters is a separator, places holds 0, 1 and 3, and digits[2] goes
    // back to clockValues[3].
    for (std::size_t index = 0; index < found.clockChars.size(); ++index)
        if (!RXReadThrift::isSeparator(found.clockValues[index]))
            places.push_back(index);
    const std::vector<std::string> digits =
        values(mapped(places, [this](std::size_t place) { return found.clockChars[place]; }));
    for (std::size_t index = 0; index < places.size(); ++index)
        found.clockValues[places[index]] = digits[index];
    return !join(digits, "").empty();
}

const std::string& RXReadout::labels(bool read) {
    if (read)
        found.labelText = join(values(found.unitLabels), " | ");
    return found.labelText;
}

const RXReadout::SelectionTexts& RXReadout::selection(bool read) {
    const auto text = [this](const std::optional<host::AXElement>& field) {
        // A field that wasn't found stays absent, which differs from a found one that reads empty.
        return field ? std::optional(value(*field)) : std::nullopt;
    };
    if (read)
        found.selTexts = {text(found.selStart), text(found.selEnd)};
    return found.selTexts;
}

std::string RXReadout::value(const host::AXElement& element) {
    ++elementReads_;
    return AX::string(accessibility, element, "AXValue");
}

std::vector<std::string> RXReadout::values(const std::vector<host::AXElement>& elements) {
    elementReads_ += std::ssize(elements);
    return AX::strings(accessibility, elements, "AXValue");
}

} // namespace qm
