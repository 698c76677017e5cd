/*
 * Turns one request to send the log into a zip that is uploaded, revealed or kept for email. The
 * panel is answered on the main queue, packing runs in the background, and its result starts the
 * upload or shows the zip. An upload ends in success, which deletes the zip, or in failure, which
 * leads back to another upload or on to keeping the zip. A run's state travels by value in its
 * answer and its Upload, so overlapping runs share little beyond the services, the log and the
 * stored defaults. Callbacks that use the flow go through its lifetime guard.
 */
#include "Quillmar/sendlog/SendLogFlow.h"

#include "QMCore/support/Addresses.h"
#include "QMCore/support/Text.h"
#include "QMPlatform/video/AvidVideoEngine.h"
#include "Quillmar/shell/Alert.h"

#include <fmt/core.h>

namespace qm {
namespace {

// Stored values are found by these strings. Renaming one forgets what was saved under it, and for
// the privacy key that also changes the code that a name gets in later packs.
constexpr std::string_view nameKey = "logSenderName";
constexpr std::string_view emailKey = "logSenderEmail";
constexpr std::string_view privacyKey = "logPrivacyKey";

using Packed = Result<LogPack::Made, LogPack::Failure>;

/// Into a new private folder, so that two runs in one minute never post or remove each other's zip.
Packed packToSend(LogPack::Order order, const LogPack::Services& services) {
    const auto folder = services.files.makeUniqueFolder(services.temporary, "Quillmar log to send ");
    if (!folder)
        return failWith(folder.error());
    // Replaces the Desktop folder that order() filled in.
    order.to = *folder;
    Packed packed = LogPack::make(std::move(order), services);
    // A failed pack leaves no folder behind. After a success the folder stays, and
    // uploadSucceeded() or keepZip() has to remove it.
    if (!packed)
        services.files.removeTree(*folder);
    return packed;
}

void sayNotPacked(const LogPack::Failure& failure) {
    Alert{.title = "The log couldn't be packed",
          .text = fmt::format("{}\n\nUse Show Log in Finder and email Quillmar.log to {} instead.",
                              LogPack::description(failure), addresses::supportEmail)}
        .run();
}

/// Major, minor and patch, also where the system names fewer.
std::string threePartVersion(std::string_view version) {
    // "14.5" gives 14 and 5, is filled up to 14, 5, 0 and becomes "14.5.0"; "15" becomes "15.0.0".
    // A fourth part is cut off, and an empty version gives "0.0.0".
    std::vector<std::string> parts = splitDroppingEmpty(version, ".");
    parts.resize(3, "0");
    return join(parts, ".");
}

} // namespace

SendLogFlow::SendLogFlow(const Services& services, EventLog& log, std::function<void()> noteLogPacked)
    : services(services), log(log), noteLogPacked(std::move(noteLogPacked)) {}

void SendLogFlow::sendLog() {
    // Empty when the bundle names no place to upload to. The panel then offers to make the zip
    // instead of sending it.
    const auto target = LogUpload::Target::fromBundle(services.bundle);
    const SendLogPanel::Answer answer = askUser(target.has_value());
    if (answer.choice == SendLogPanel::Choice::cancel)
        return;
    // After the check for Cancel, so a cancelled panel changes no stored name or address.
    remember(answer);
    noteLogPacked();
    log(fmt::format("LOG · packing · names {}",
                    answer.keepNames ? "kept (the user chose to include them)" : "replaced"));

    // Send without a target still packs, but the zip ends in the Desktop folder, as it does for
    // Show the Zip. True here implies that there is a target, which is what allows it to be
    // dereferenced further down.
    const bool uploads = target && answer.choice == SendLogPanel::Choice::send;
    const LogPack::Services packing{services.files, services.archiver, services.clock, services.places.temporary};
    // order(answer) is evaluated while the lambda is made, still on the main queue, because it
    // reads the defaults and may store a new privacy secret. The background work gets a finished
    // copy and touches neither the flow nor the defaults.
    services.scheduler.askInBackground(
        host::Priority::userInitiated,
        [order = order(answer), packing, uploads] {
            return uploads ? packToSend(order, packing) : LogPack::make(order, packing);
        },
        lifetime.guard([this, answer, target, uploads](const Packed& made) {
            if (!made)
                return sayNotPacked(made.error());
            // The zip was packed straight into desktopFolder(), so nothing needs moving or
            // removing.
            if (!uploads)
                return services.opener.reveal(made->zip);
            log(fmt::format("LOG · sending · {} file(s)", made->files.size()));
            upload({made->zip, *target, senderOf(answer)});
        }));
}

void SendLogFlow::showLog() {
    services.opener.reveal(log.url());
}

SendLogPanel::Answer SendLogFlow::askUser(bool sends) {
    return SendLogPanel(
               {.title = "Send Your Log",
                .message =
                    "This makes one zip of Quillmar's log, the last week of its playback readings, and the lines of "
                    "Pro Tools' logs about video. Together they show how each run went and which picture mode was on."
                    "\n\n"
                    "Your session, clip, movie, folder and drive names are replaced before anything leaves your Mac, "
                    "in every file. Send uploads the zip, with your name and email so support can answer, to "
                    "Quillmar's private log storage (it's deleted after 90 days). Nothing is sent until you click "
                    "Send.",
                .sendTitle = sends ? "Send" : "Make the Zip",
                .sends = sends,
                .savedName = services.defaults.string(nameKey).value_or(""),
                .savedEmail = services.defaults.string(emailKey).value_or("")})
        .run();
}

void SendLogFlow::remember(const SendLogPanel::Answer& answer) {
    // The name is stored even when it is empty, so clearing the field forgets it. An empty address
    // leaves the stored one as it was.
    services.defaults.set(nameKey, trimSpacesAndNewlines(answer.name));
    if (!answer.email.empty())
        services.defaults.set(emailKey, answer.email);
}

LogPack::Order SendLogFlow::order(const SendLogPanel::Answer& answer) {
    // The destination set here suits a zip that is to be shown. For one that is to be uploaded,
    // packToSend() puts a private folder in its place.
    const host::Places& places = services.places;
    LogPack::Order order{.logs = log.dir(),
                         .avid = AvidVideoEngine::logFolder(places.home),
                         .crashes = LogPack::crashFolder(places.home),
                         .proTools = LogPack::proToolsFolder(places.home),
                         .note = answer.note,
                         .to = desktopFolder(),
                         .now = services.clock.now()};
    // When the user keeps the names, the privacy stays at its default. Otherwise the home folder
    // goes in both as given and as resolved, which differ when a link is on the way; if it can't
    // be resolved, the second path is empty.
    if (!answer.keepNames)
        order.privacy =
            LogPrivacy(privacySecret(), {.home = places.home,
                                         .resolvedHome = services.files.resolved(places.home).value_or(Path()),
                                         .loginName = places.loginName,
                                         .root = places.root,
                                         .bundle = services.bundle.path});
    return order;
}

/// Made once, so that a name has the same code in every pack from this Mac.
std::string SendLogFlow::privacySecret() {
    // A stored secret of the wrong size counts as none: it is replaced, and names get new codes
    // from then on.
    if (const auto stored = services.defaults.data(privacyKey); stored && stored->size() == LogPrivacy::secretSize)
        return *stored;
    std::string secret = LogPrivacy::newSecret();
    services.defaults.set(privacyKey, PropertyData{secret});
    return secret;
}

Path SendLogFlow::desktopFolder() const {
    // With no Desktop known, zips go to the temporary folder, and keepZip() words its message to
    // match.
    return services.places.desktop.empty() ? services.places.temporary : services.places.desktop;
}

LogUpload::Sender SendLogFlow::senderOf(const SendLogPanel::Answer& answer) const {
    // The panel returns the name as typed, so it is trimmed here. A name of nothing but spaces is
    // sent as "unnamed".
    const std::string name = trimSpacesAndNewlines(answer.name);
    return {.name = name.empty() ? "unnamed" : name,
            .email = answer.email,
            .note = answer.note,
            .build = services.bundle.buildVersion().value_or("dev"),
            .macOS = threePartVersion(services.system.machine().systemVersion)};
}

void SendLogFlow::upload(const Upload& parcel) {
    // The callback holds its own copy of the parcel, so a retry has the zip, target and sender at
    // hand long after the caller's Upload is gone.
    LogUpload::send(parcel.zip, parcel.target, parcel.sender, services.files, services.http,
                    lifetime.guard([this, parcel](const LogUpload::Outcome& sent) {
                        if (sent)
                            uploadSucceeded(parcel, *sent);
                        else
                            uploadFailed(parcel, sent.error());
                    }))
        .detach();
}

void SendLogFlow::uploadSucceeded(const Upload& parcel, const LogUpload::Sent& sent) {
    // Removes the zip's whole parent folder. That is right just because packToSend() made the
    // folder for this one zip; a parcel whose zip lay on the Desktop would take the Desktop with
    // it.
    services.files.removeTree(parcel.zip.parent());
    log("LOG · sent · " + sent.id);
    Alert{.title = "Sent. Thanks!",
          .text = fmt::format("Your log arrived. You'll hear back at {}.", parcel.sender.email)}
        .run();
}

void SendLogFlow::uploadFailed(const Upload& parcel, const LogUpload::Failure& failure) {
    const LogUpload::FailureWords words = LogUpload::failureWords(failure);
    log(fmt::format("LOG · send failed · {}{}", LogUpload::description(failure),
                    words.retry ? " · Try Again offered" : ""));
    const Alert question{.title = words.title, .text = words.detail, .buttons = {"Try Again", "Keep the Zip"}};
    // The question is asked just for a failure worth retrying, as the left side settles the rest.
    // Button 0 is Try Again, and another answer keeps the zip.
    if (!words.retry || question.run().button != 0)
        return keepZip(parcel, words);
    log("LOG · trying again");
    // Sends the same zip again without packing anew. There is no limit on rounds, but each one
    // takes a click.
    upload(parcel);
}

void SendLogFlow::keepZip(const Upload& parcel, const LogUpload::FailureWords& words) {
    host::FileSystem& files = services.files;
    Path kept = desktopFolder() / parcel.zip.name();
    // The private folder goes once the zip has left it. If the Desktop folder can't be made or the
    // move fails, the folder has to stay, because the zip is still inside, and that is the path
    // shown to the user.
    if (files.makeFolders(kept.parent()) && files.move(parcel.zip, kept))
        files.removeTree(parcel.zip.parent());
    else
        kept = parcel.zip;
    log("LOG · the zip is kept for email · not sent");
    services.opener.reveal(kept);

    const bool onDesktop = kept.parent() == services.places.desktop;
    const std::string where = onDesktop ? "The zip is on your Desktop" : "The zip is in " + kept.parent().string();
    const std::string request = fmt::format("{} ({}). Please email it to {}, with a line on what happened.", where,
                                            kept.name(), addresses::supportEmail);
    // After a failure worth retrying, the user has already read what went wrong in the question,
    // so this alert just says where the zip is. For other failures it is the first one shown, and
    // has to carry the title and detail as well.
    if (words.retry)
        Alert{.title = onDesktop ? where : "The zip couldn't be moved to your Desktop", .text = request}.run();
    else
        Alert{.title = words.title, .text = words.detail + "\n\n" + request}.run();
}

} // namespace qm
