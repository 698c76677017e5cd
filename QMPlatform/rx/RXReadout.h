#pragma once

#include "QMHost/AccessibilityService.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// The elements of RX's main window that show its clock, time unit and selection, and the texts last read from them.
class RXReadout {
public:
    struct SelectionTexts {
        std::optional<std::string> start;
        std::optional<std::string> end;
    };

    /// Without `anyFormat`, only the elements of an h:m:s.ms clock are looked for.
    RXReadout(host::AccessibilityService& accessibility, bool anyFormat)
        : accessibility(accessibility), anyFormat(anyFormat) {}

    /// Looks the elements up afresh, and gives the number of elements walked.
    std::int64_t locate(const host::AXElement& mainWindow);
    void forget() { found = {}; }
    bool hasWindow() const { return found.window.has_value(); }
    bool hasClock() const { return !found.clockChars.empty() || found.sampText; }

    std::string title() const;
    /// Unless `whole`, the separators between the digits aren't read again.
    std::string readoutText(bool whole);
    /// These two give what they last read unless told to read.
    const std::string& labels(bool read);
    const SelectionTexts& selection(bool read);

    std::int64_t elementReads() const { return elementReads_; }

private:
    struct Found {
        std::optional<host::AXElement> window;
        /// Left to right.
        std::vector<host::AXElement> clockChars;
        std::optional<host::AXElement> selStart;
        std::optional<host::AXElement> selEnd;
        /// Stands in for the clock when its characters read empty.
        std::optional<host::AXElement> sampText;
        std::vector<host::AXElement> unitLabels;

        std::vector<std::string> clockValues;
        std::string labelText;
        SelectionTexts selTexts;
    };

    std::int64_t walk(const host::AXElement& element, int depth);
    bool take(const host::AXElement& element);
    std::vector<host::AXElement> charactersOf(const host::AXElement& clock) const;
    bool readDigits();
    std::string value(const host::AXElement& element);
    std::vector<std::string> values(const std::vector<host::AXElement>& elements);

    host::AccessibilityService& accessibility;
    bool anyFormat;
    Found found;
    std::int64_t elementReads_ = 0;
};

} // namespace qm
