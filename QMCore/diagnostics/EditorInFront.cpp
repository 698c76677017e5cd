/*
 * Turns facts gathered elsewhere into lines for the log; it reads no clock or file and keeps
 * nothing between calls. Small wordings for an age, a folder or a list of transfers are shared by
 * the longer lines, so a change to one shows in several of them. The parts of a line are set apart
 * by " · ", the items within a part by commas or semicolons. An absent value and an empty list
 * often mean different things and get different words.
 */
#include "QMCore/diagnostics/EditorInFront.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Counted.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

namespace qm::EditorInFront {
namespace {

std::string inQuotes(const std::string& name) {
    return '"' + name + '"';
}

std::string listOr(const std::vector<std::string>& items, std::string_view whenEmpty) {
    return items.empty() ? std::string(whenEmpty) : join(items, ", ");
}

std::string lastSendWords(std::optional<double> lastSendAge) {
    return lastSendAge ? age(*lastSendAge) : "none since launch";
}

std::string foldersWords(const std::vector<ConnectFolder>& folders) {
    return "Connect folders: " +
           (folders.empty() ? "no RX Session Data folder" : join(mapped(folders, folderWords), "; "));
}

std::string allRuns(const Transfers& transfers) {
    return runs(transfers) + " (sends and send-backs)";
}

// Absent means that the log wasn't found, empty that it was read and held no transfer.
std::string ownLogWords(const std::optional<Transfers>& transfers) {
    if (!transfers)
        return "not found";
    return transfers->empty() ? "no transfer to an editor this launch of Pro Tools" : allRuns(*transfers);
}

// A name missing from `before` counts from 0, and a count that stayed or fell is left out: {a: 3,
// b: 2} after {a: 1, b: 2} gives {a: 2}.
Transfers increases(const Transfers& now, const Transfers& before) {
    Transfers more;
    for (const auto& [name, count] : now)
        if (const std::int64_t earlier = lookUp(before, name).value_or(0); count > earlier)
            more[name] = count - earlier;
    return more;
}

} // namespace

std::string ConnectFolder::name() const {
    return fmt::format("RX {}{}", version, setTo ? " (RX's own session data folder " + inQuotes(*setTo) + ")" : "");
}

// With `quiet` at 60 and a last line at 100, 159 is too early and 160 is due. Without a last line
// it is due at once.
bool due(std::optional<double> last, double now) {
    return !last || now - *last >= quiet;
}

// The unit is chosen before rounding, and changes at one and a half of the next unit: 80 stays in
// seconds, 100 is 1.67 minutes and reads "2 min ago", 7200 reads "2 h ago".
std::string age(double seconds) {
    seconds = atLeast(seconds, 0);
    if (seconds < 90)
        return fmt::format("{} s ago", roundedInt(seconds));
    if (seconds < 5400)
        return fmt::format("{} min ago", roundedInt(seconds / 60));
    return fmt::format("{} h ago", roundedInt(seconds / 3600));
}

std::string fileWords(const SendFile& file) {
    return fmt::format("tab {} {}, {} bytes, {}, {}", file.tab, file.kind, file.bytes, file.head.value_or("not read"),
                       age(file.age));
}

// A folder that isn't there ends the wording early, so its counts and other names go unmentioned.
std::string folderWords(const ConnectFolder& folder) {
    if (!folder.exists)
        return folder.name() + " not there";
    std::string text = folder.name();
    if (folder.files < 1) {
        text += " there, no send files";
    } else {
        text += " there, " + counted(folder.files, "send file");
        if (folder.newestAge)
            text += ", newest written " + age(*folder.newestAge);
    }
    // Only the number is given here; packedDetail() lists the names themselves.
    if (!folder.others.empty())
        text += fmt::format(", {} under another name", folder.others.size());
    return text;
}

// The map yields the names in sorted order, so equal counts always read the same. Empty transfers
// would leave a blank, which is why the callers here deal with them first.
std::string runs(const Transfers& transfers) {
    std::vector<std::string> each;
    for (const auto& [name, count] : transfers)
        each.push_back(name + " ran " + (count == 1 ? "once" : fmt::format("{} times", count)));
    return join(each, ", ");
}

std::string words(const Sighting& sighting) {
    std::string text = "EDITOR in front · " + sighting.app;
    if (sighting.bundleID)
        text += " (" + *sighting.bundleID + ")";
    text += " · no send is followed · last send seen: " + lastSendWords(sighting.lastSendAge);
    // Absent folders leave this part out, while an empty list is reported as no folder found.
    if (sighting.folders)
        text += " · " + foldersWords(*sighting.folders);
    if (sighting.openTab)
        text += " · the file of its open tab: " + *sighting.openTab;
    return text;
}

std::optional<std::string> transferWords(const Transfers& now, const std::optional<Transfers>& before,
                                         std::optional<double> lastSendAge) {
    // On the first look all counts are news, as there is nothing to compare with. Later only the
    // growth is, so the caller has to pass the counts of the previous look as `before`; passing
    // older ones would report the same transfers again.
    const Transfers news = before ? increases(now, *before) : now;
    if (news.empty())
        return std::nullopt;
    if (!before)
        return "PRO TOOLS · its own log, before Quillmar started looking: " + allRuns(news);
    return fmt::format("PRO TOOLS · its own log: {} (a send or a send-back) · last send seen by Quillmar: {}",
                       runs(news), lastSendWords(lastSendAge));
}

// All five parts are written each time, with words for an empty one, so that a reader can tell
// "none" from "not looked at".
std::string packedWords(const Packed& packed) {
    return join({fmt::format("LOG · at packing · sends seen since launch: {}", packed.sendsSeen),
                 "editors open: " + listOr(packed.editorsOpen, "none"), foldersWords(packed.folders),
                 "Pro Tools' own log: " + ownLogWords(packed.transfers),
                 "RX Connect plug-ins Pro Tools loaded: " + listOr(packed.plugIns, "none in its log")},
                " · ");
}

std::string packedDetail(const PackedDetail& detail) {
    std::vector<std::string> parts{"LOG · at packing"};
    if (!detail.settings.empty())
        parts.push_back("RX's \"Session data folder\" setting: " + join(detail.settings, "; "));
    if (!detail.openTabs.empty())
        parts.push_back("the file of RX's open tab: " + join(detail.openTabs, "; "));
    // Two passes over the folders, so that the send files of all of them come before the other
    // names of any.
    for (const ConnectFolder& folder : detail.folders)
        if (!folder.detail.empty())
            parts.push_back(folder.name() + " Connect, newest first: " + join(folder.detail, "; "));
    for (const ConnectFolder& folder : detail.folders)
        if (!folder.others.empty())
            parts.push_back(folder.name() + " Connect, other names: " + join(mapped(folder.others, inQuotes), ", "));
    // From here on the parts are written even when empty, as finding nothing tells something too;
    // those above are left out instead.
    parts.push_back("iZotope's folder, RX entries: " + listOr(detail.iZotope, "none"));
    parts.push_back("RX editors installed: " + listOr(detail.installed, "none found in Applications"));
    parts.push_back("[rx-connect] files outside the watched folders: " + listOr(detail.elsewhere, "none found"));
    return join(parts, " · ");
}

std::string watchedWords(const std::vector<ConnectFolder>& folders) {
    const auto watched = [](const ConnectFolder& folder) {
        return folder.name() + (folder.exists ? "" : " (not there yet)");
    };
    return "RX Connect folders watched · " + join(mapped(folders, watched), ", ");
}

} // namespace qm::EditorInFront
