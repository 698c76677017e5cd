/*
 * Reads the bundled agreement, takes its version from the text, and compares that with the version
 * stored in the defaults. The alert shows only when the two differ, in either direction. Agreement
 * is stored and refusal is not, so a user who refuses is asked again next time.
 */
#include "Quillmar/shell/LicenseAgreement.h"

#include "QMCore/support/Addresses.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "Quillmar/shell/Alert.h"
#include "Quillmar/shell/Look.h"

#include <QTextEdit>

#include <fmt/core.h>

namespace qm::LicenseAgreement {
namespace {

std::vector<std::string> linesOf(std::string_view agreement) {
    return split(replaceAll(agreement, "\r\n", "\n"), "\n");
}

// Bold marks go before the prefixes are tested, so "**# Terms**" still counts as a heading. "##
// Scope" becomes a bold "Scope" at 12 points, and "- One" becomes "• One".
Line styled(std::string_view markdown) {
    const std::string line = replaceAll(markdown, "**", "");
    if (line.starts_with("# "))
        return {.text = line.substr(2), .points = 14, .bold = true};
    if (line.starts_with("## "))
        return {.text = line.substr(3), .bold = true};
    return {.text = line.starts_with("- ") ? "• " + line.substr(2) : line};
}

// Drops the scheme and a closing slash, so exactly one slash stands before the page's name. An
// address without a scheme passes through split() whole.
std::string agreementPage() {
    return withoutSuffix(split(addresses::website, "://").back(), "/") + "/eula";
}

void fill(QTextEdit& view, const std::vector<Line>& lines) {
    QTextCursor cursor(view.document());
    for (const Line& line : lines) {
        QTextCharFormat format;
        format.setFont(Look::font(line.points, line.bold ? QFont::Bold : QFont::Normal));
        cursor.insertText(QString::fromStdString(line.text + "\n"), format);
    }
    view.moveCursor(QTextCursor::Start);
}

bool userAgrees(std::string_view agreement) {
    QTextEdit view;
    view.setReadOnly(true);
    view.setAccessibleName("The agreement");
    view.setFixedSize(460, 320);
    view.document()->setDocumentMargin(8);
    fill(view, plain(agreement));
    const Alert alert{.title = "Quillmar License Agreement",
                      .text =
                          fmt::format("Please read the agreement below. Click Agree to use Quillmar. It's also at {}.",
                                      agreementPage()),
                      .buttons = {"Agree", "Quit"},
                      .accessory = &view};
    // Button 0 is Agree; every other answer counts as a refusal.
    return alert.run().button == 0;
}

} // namespace

std::optional<std::string> text(const host::Bundle& bundle, const host::FileSystem& files) {
    const Result<std::string> bytes = files.read(bundle.resource("EULA.md"));
    // A byte-order mark left in place would hide the "# " of a heading on the first line.
    return bytes && isValidUtf8(*bytes) ? std::optional(withoutPrefix(*bytes, "\uFEFF")) : std::nullopt;
}

// The first line that begins with the mark wins: "Last updated: v7 " gives "v7". Bold marks or a
// bullet before it would hide it, as this looks at the raw lines. Under the fallback "1", edits to
// the text don't bring the question back.
std::string version(std::string_view agreement) {
    constexpr std::string_view mark = "Last updated:";
    for (const std::string& line : linesOf(agreement))
        if (line.starts_with(mark))
            return trimSpaces(line.substr(mark.size()));
    return "1";
}

std::vector<Line> plain(std::string_view agreement) {
    return mapped(linesOf(agreement), styled);
}

bool ensureAccepted(const EngineHost& services, const std::function<void(std::string_view)>& log) {
    const std::optional<std::string> agreement = text(services.bundle, services.files);
    // With no text to show there is nothing to ask, so the launch goes on and nothing is stored.
    if (!agreement)
        return true;
    const std::string current = version(*agreement);
    if (services.defaults.string(acceptedKey) == current)
        return true;

    if (!userAgrees(*agreement)) {
        log(fmt::format("LICENSE AGREEMENT · not agreed ({}): quit", current));
        return false;
    }
    services.defaults.set(acceptedKey, current);
    log(fmt::format("LICENSE AGREEMENT · agreed ({})", current));
    return true;
}

} // namespace qm::LicenseAgreement
