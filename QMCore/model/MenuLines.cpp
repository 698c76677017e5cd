/*
 * Fills each line with as many words as fit, cutting words longer than a line, then trims the
 * result to the lines allowed. Widths are counted in characters, not bytes.
 */
#include "QMCore/model/MenuLines.h"

#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"

#include <utility>

namespace qm::MenuLines {
namespace {

std::vector<std::string> brokenIntoLines(std::string_view text, std::size_t width) {
    std::vector<std::string> lines;
    std::string current;
    const auto endLine = [&] {
        if (!current.empty())
            lines.push_back(std::exchange(current, {}));
    };
    for (std::string word : splitDroppingEmpty(text, " ")) {
        std::size_t length = characterCount(word);
        // At width 3, "abcdefgh" gives "abc" and "def", and "gh" stays for the next line. A width
        // of 0 would never end, so wrap() returns before that.
        for (; length > width; length -= width) {
            endLine();
            lines.push_back(firstCharacters(word, width));
            word.erase(0, lines.back().size());
        }
        // The 1 is the joining space. On an empty line it can only trigger an endLine() that does
        // nothing.
        if (characterCount(current) + 1 + length > width)
            endLine();
        current += current.empty() ? word : " " + word;
    }
    endLine();
    return lines;
}

} // namespace

std::vector<std::string> wrap(std::string_view text, std::size_t width, std::size_t maxLines) {
    if (width == 0 || maxLines == 0)
        return {};
    std::vector<std::string> lines = brokenIntoLines(text, width);
    if (lines.size() > maxLines) {
        lines.resize(maxLines);
        // One character fewer leaves room for the "…".
        lines.back() = firstCharacters(lines.back(), width - 1) + "…";
    }
    return lines;
}

} // namespace qm::MenuLines
