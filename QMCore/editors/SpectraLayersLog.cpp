/*
 * Splits the log's text into timed lines and answers questions about transfers from the lines at
 * or after a given time of day. Each question filters the lines through `recent` and then matches
 * the texts against fixed beginnings and fragments. Nothing is kept between calls, so the caller
 * holds the parsed lines and chooses the moment to ask from.
 */
#include "QMCore/editors/SpectraLayersLog.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <algorithm>

namespace qm::SpectraLayersLog {

namespace {

using Texts = std::vector<std::string_view>;
using Test = bool (*)(std::string_view);

/// The lines carry no date: near midnight, one from just before it is earlier than a moment just after it, and one
/// from just after it is later than a moment just before it.
bool isAtOrAfter(double lineTime, double since) {
    constexpr double day = 86400;
    constexpr double nearMidnight = 3600;
    // Since 30 seconds past midnight, a line at 86390 counts as -10 and is left out. Since 86395,
    // a line at 10 counts as 86410 and is kept.
    if (since < nearMidnight && lineTime >= day - nearMidnight)
        return lineTime - day >= since;
    if (since >= day - nearMidnight && lineTime < nearMidnight)
        return lineTime + day >= since;
    return lineTime >= since;
}

// The texts are views into `lines`, which has to outlive them.
Texts recent(const std::vector<Line>& lines, double since) {
    Texts texts;
    for (const Line& line : lines)
        if (isAtOrAfter(line.secondsOfDay, since))
            texts.emplace_back(line.text);
    return texts;
}

bool isEditCommand(std::string_view text) {
    return text.starts_with("file command: edit");
}

// "Ready" has to be the whole text, while the display command may go on.
bool isShown(std::string_view text) {
    return text.starts_with("file command: display") || text == "Ready";
}

bool isDataCommand(std::string_view text) {
    return text.starts_with("command:") && contains(text, "/tmp/ProTools_Data.wav");
}

bool isDataImport(std::string_view text) {
    return text.starts_with("session import (") && contains(text, "ProTools_Data.wav");
}

bool isDataRead(std::string_view text) {
    return text.starts_with("Read ProTools_Data.wav");
}

// Looks only behind the first match of `first`, so a `later` line that stands before it doesn't
// count.
bool follows(const Texts& texts, Test first, Test later) {
    const auto start = std::ranges::find_if(texts, first);
    return start != texts.end() && std::any_of(start + 1, texts.end(), later);
}

/// Takes the next field off the text, with the one blank that ends it.
std::string_view takeField(std::string_view& text) {
    // With nothing but blanks left, the search finds no position, and the limit to the text's size
    // empties it instead of overrunning.
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const std::string_view field = text.substr(0, text.find(' '));
    // The last field has no blank after it, so the one added for the blank is limited too.
    text.remove_prefix(std::min(field.size() + 1, text.size()));
    return field;
}

} // namespace

std::optional<Line> parse(std::string_view line) {
    // The fields have to be taken in this order, as each call shortens `line`. "12:00:01.250 a b
    // Ready" gives 43201.25 and "Ready"; a line with nothing after its third field gives none.
    const auto time = parseHoursMinutesSeconds(split(takeField(line), ":"));
    takeField(line);
    takeField(line);
    if (!time || line.empty())
        return std::nullopt;
    return Line{*time, trimSpaces(line)};
}

std::vector<Line> lines(std::string_view text) {
    std::vector<Line> parsed;
    for (const std::string& line : nonEmptyLines(text))
        if (auto found = parse(line))
            parsed.push_back(std::move(*found));
    return parsed;
}

bool batchLoaded(const std::vector<Line>& lines, double since) {
    const Texts texts = recent(lines, since);
    // Either pair will do: an edit command followed by a display command or "Ready", or an import
    // of the data file followed by its reading.
    return follows(texts, isEditCommand, isShown) || follows(texts, isDataImport, isDataRead);
}

Transfers dataTransfers(const std::vector<Line>& lines, double since) {
    const Texts texts = recent(lines, since);
    // Import lines count only if there is no command line at all. One command with " -edit " and
    // one import line thus make one edit, not two.
    const bool byCommands = std::ranges::any_of(texts, isDataCommand);
    Transfers transfers;
    for (const std::string_view text : texts) {
        if (isDataCommand(text)) {
            transfers.edits += contains(text, " -edit ") ? 1 : 0;
            transfers.merges += contains(text, " -merge ") ? 1 : 0;
        } else if (!byCommands && isDataImport(text)) {
            // An import that isn't marked as a merge counts as an edit.
            ++(text.starts_with("session import (merge)") ? transfers.merges : transfers.edits);
        }
    }
    return transfers;
}

bool pulledByProTools(const std::vector<Line>& lines, double since) {
    return std::ranges::any_of(recent(lines, since), isEditCommand);
}

// Requests and reads are counted apart, so a read whose request came before `since` counts without
// it.
Progress progress(const std::vector<Line>& lines, double since) {
    Progress counts;
    for (const std::string_view text : recent(lines, since)) {
        if (isEditCommand(text) || isDataImport(text))
            ++counts.requested;
        else if (text.starts_with("Read Pro Tools Edit") || isDataRead(text))
            ++counts.read;
    }
    return counts;
}

} // namespace qm::SpectraLayersLog
