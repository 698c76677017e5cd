/*
 * Checks how LicenseAgreement reads a version out of the agreement's text, and how it turns
 * Markdown into lines to show.
 */
#include "Quillmar/shell/LicenseAgreement.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

TEST(LicenseAgreement, ItsVersionIsTheFirstDateLineTrimmed) {
    // Neither a bold nor an indented date line counts, so the last text falls back to "1".
    const std::pair<const char*, const char*> cases[] = {
        {"# Terms\n\nLast updated:   3 May 2025 \t\nLast updated: never", "3 May 2025"},
        {"# Terms\r\nLast updated: 3 May 2025\r\n", "3 May 2025"},
        {"**Last updated:** today\n Last updated: today", "1"}};
    for (const auto& [agreement, version] : cases)
        EXPECT_EQ(LicenseAgreement::version(agreement), version) << agreement;
}

TEST(LicenseAgreement, ShowsHeadingsAndBulletsAndLeavesOtherMarkdownAsWritten) {
    // Bold marks around a heading don't hide it, but three hashes no longer make one.
    const std::vector<LicenseAgreement::Line> expected{
        {"Terms", 14, true}, {""}, {"Use", 12, true}, {"• one seat only"}, {"### [a](b) *c* <b>"}};
    EXPECT_EQ(LicenseAgreement::plain("# Terms\n\n**## Use**\n- one **seat** only\n### [a](b) *c* <b>"), expected);
}

} // namespace
} // namespace qm
