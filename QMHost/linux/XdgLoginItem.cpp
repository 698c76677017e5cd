/*
 * Starts the application at login by keeping a desktop entry in the autostart folder. The
 * constructor builds the Exec line once: add() writes it and status() looks for exactly that line,
 * so a change to the escaping makes entries written before it read as not registered. remove()
 * relies on status() in turn, and leaves an entry with another Exec line alone.
 */
#include "QMHost/linux/XdgLoginItem.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Posix.h"
#include "QMCore/support/Text.h"

#include <QStandardPaths>

#include <fmt/core.h>

namespace qm::host {
namespace {

// Backslashes go first, or those added for line breaks would be doubled too.
std::string entryValue(std::string_view text) {
    return replaceAll(replaceAll(replaceAll(text, "\\", "\\\\"), "\n", "\\n"), "\r", "\\r");
}

/// One argument of a desktop entry's command line, whatever it holds.
std::string quotedArgument(std::string_view text) {
    std::string quoted;
    for (const char character : text) {
        if (contains("\"`$\\", {&character, 1}))
            quoted += '\\';
        quoted += character;
    }
    // A lone percent sign would start a field code, so it is doubled. entryValue() then escapes
    // the result once more: `$` becomes `\$` here and `\\$` in the file.
    return '"' + replaceAll(quoted, "%", "%%") + '"';
}

} // namespace

XdgLoginItem::XdgLoginItem(const Bundle& bundle, FileSystem& files, const Path& autostartFolder)
    : files(files), file(autostartFolder / (bundle.identifier().value_or(bundle.path.stem()) + ".desktop")),
      name(bundle.text("CFBundleName").value_or(bundle.path.stem())),
      execLine("Exec=" + entryValue(quotedArgument(bundle.executable().string()))) {}

Path XdgLoginItem::usersAutostartFolder() {
    return Path(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString()) / "autostart";
}

LoginItem::Status XdgLoginItem::status() const {
    const Result<std::string> entry = files.read(file);
    // Only a missing file proves that there is no entry. After another read error, remove() still
    // tries to delete the file.
    if (!entry)
        return entry.error().posix == posix::noSuchFile ? Status::notRegistered : Status::notFound;
    const std::vector<std::string> lines = split(*entry, "\n");
    if (!holds(lines, execLine))
        return Status::notRegistered;
    const bool switchedOff = holds(lines, "Hidden=true") || holds(lines, "X-GNOME-Autostart-enabled=false");
    return switchedOff ? Status::requiresApproval : Status::enabled;
}

Result<> XdgLoginItem::add() {
    const std::string entry =
        fmt::format("[Desktop Entry]\nType=Application\nName={}\n{}\nTerminal=false\n", entryValue(name), execLine);
    return files.makeFolders(file.parent()).and_then([&] { return files.writeAtomically(file, entry); });
}

Result<> XdgLoginItem::remove() {
    return status() == Status::notRegistered ? Result<>() : files.remove(file);
}

} // namespace qm::host
