/*
 * Checks whether the bundle should be offered a move, asks the user, then copies it, clears away
 * the original and opens the copy. The order matters: the original is the source of the copy, so
 * it goes only after copying has succeeded. offerIfNeeded() returns true only once the copy has
 * been sent to the launcher; not due, declined and failed all give false.
 */
#include "Quillmar/shell/MoveToApplications.h"

#include "QMCore/model/FirstRun.h"
#include "Quillmar/shell/Alert.h"

#include <fmt/core.h>

namespace qm::MoveToApplications {
namespace {

/// Where the bundle really lies. Nothing on this host can tell that of a translocated copy.
std::optional<Path> originalURL(const Path& bundle) {
    // When this is absent, trashOriginal() removes nothing and showFailure() reveals the path the
    // bundle runs from.
    return InstallPlace::runsFromTheDownload(bundle.string()) ? std::nullopt : std::optional(bundle);
}

bool anotherCopyRunning(const EngineHost& services) {
    const std::optional<std::string> identifier = services.bundle.identifier();
    const auto isAnotherCopy = [&](const host::RunningApplication& running) {
        // Our own process has the same identifier, so only the process number tells another copy
        // apart.
        return running.bundleID == identifier && running.pid != services.system.ownProcess();
    };
    return services.workspace.firstApplication(isAnotherCopy).has_value();
}

/// Our own path has had its links followed, so an Applications folder that is a link is known by where it leads.
bool inLinkedApplications(const EngineHost& services) {
    const auto holdsBundle = [&](const Path& folder) {
        const Result<Path> real = services.files.resolved(folder);
        // A folder that can't be resolved counts as not holding the bundle.
        return real && services.bundle.path.isWithin(*real);
    };
    return holdsBundle(services.places.onHost("/Applications")) || holdsBundle(services.places.home / "Applications");
}

bool isDue(const EngineHost& services) {
    const Path bundle = services.places.canonical(services.bundle.path);
    return InstallPlace::offersMove({.bundlePath = bundle.string(),
                                     .devBuild = services.bundle.info.contains("QMDevRepoPath"),
                                     .suppressed = services.defaults.flag(InstallPlace::suppressKey),
                                     .anotherCopyRunning = anotherCopyRunning(services),
                                     .home = services.places.home.string()}) &&
           !inLinkedApplications(services);
}

bool userAgrees(UserDefaults& defaults) {
    const Alert::Answer answer =
        Alert{.title = "Move Quillmar to Applications?",
              .text = "Quillmar needs to be in your Applications folder to update and to start with your Mac.",
              .buttons = {"Move to Applications", "Not Now"},
              .suppression = "Don't ask again"}
            .run();
    // The tick counts with either button, so "Not Now" with it set ends the question for good.
    if (answer.suppressed)
        defaults.set(InstallPlace::suppressKey, true);
    return answer.button == 0;
}

Result<> copyBundle(const EngineHost& services, const Path& destination) {
    // Whatever lies at the destination goes to the trash first. If that fails, and_then() skips
    // the copy and the error reaches the caller; with nothing there, this starts out as a success.
    const Result<> cleared = services.files.exists(destination) ? services.opener.moveToTrash(destination) : Result<>();
    return cleared.and_then([&] { return services.files.copy(services.bundle.path, destination); });
}

void trashOriginal(const EngineHost& services, const Path& destination) {
    const std::optional<Path> original = originalURL(services.bundle.path);
    // The original stays when it lies under /Volumes, as on a mounted disk image, or when it is
    // the destination itself, where this would throw away the new copy.
    if (original && !services.places.canonical(*original).isWithin(Path("/Volumes")) &&
        original->standardized() != destination.standardized())
        services.opener.moveToTrash(*original);
}

void showFailure(const EngineHost& services) {
    Alert{.title = "Quillmar couldn't move itself",
          .text = "Drag Quillmar into your Applications folder in Finder, then open it from there."}
        .run();
    services.opener.reveal(originalURL(services.bundle.path).value_or(services.bundle.path));
}

} // namespace

bool offerIfNeeded(const EngineHost& services, const std::function<void(std::string_view)>& log) {
    if (!isDue(services))
        return false;
    if (!userAgrees(services.defaults)) {
        log(fmt::format("LAUNCH · not in Applications ({}): move declined",
                        services.places.canonical(services.bundle.path).string()));
        return false;
    }

    // The bundle keeps its present file name: Quillmar.app goes to /Applications/Quillmar.app.
    // This form is for the log, while the copy below uses the host's own path for the same place.
    const Path destination = Path("/Applications") / services.bundle.path.name();
    // Pairs the new path with the running bundle's info, so that executable() refers to the
    // program in the copy.
    const host::Bundle copy{services.places.onHost(destination), services.bundle.info};
    if (const Result<> copied = copyBundle(services, copy.path); !copied) {
        log("LAUNCH · move to Applications failed: " + copied.error().description);
        showFailure(services);
        return false;
    }
    trashOriginal(services, copy.path);
    log(fmt::format("LAUNCH · moved to {}; opening it from there", destination.string()));
    services.launcher.launch({copy.executable()}, {});
    return true;
}

} // namespace qm::MoveToApplications
