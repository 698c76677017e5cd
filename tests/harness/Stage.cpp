/*
 * Lays out a scenario's private machine: a scratch folder, a port, a display and one table of
 * environment variables. The constructor fills the table step by step, and `launch` and `run`
 * merge it into each command, so what a program sees is settled when it starts. A stage that
 * shares this process's Qt application also writes the table into this process's own environment,
 * and the destructor puts the old values back. `Parts` owns everything, and its member order
 * decides what ends first.
 */
#include "tests/harness/Stage.h"

#include "QMCore/support/Text.h"
#include "QMHost/linux/ProcSystemInfo.h"
#include "QMHost/linux/peers/AccessibilityTrust.h"
#include "QMHost/portable/Descriptor.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/harness/VirtualDisplay.h"
#include "tests/support/Must.h"
#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <QCoreApplication>

#include <arpa/inet.h>
#include <fmt/core.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>

#include <cstdlib>
#include <mutex>

namespace qm::testing {

namespace {

using Environment = std::map<std::string, std::optional<std::string>>;
using Display = StageOptions::Display;

// Unset and empty stay apart: an unset variable gives nullopt, one set to nothing gives "".
// `putVariable` relies on this to restore a variable exactly.
std::optional<std::string> variable(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
}

void putVariable(const std::string& name, const std::optional<std::string>& value) {
    if (value)
        setenv(name.c_str(), value->c_str(), true);
    else
        unsetenv(name.c_str());
}

/// Bound but not listening: the system gives the port to nobody else, connections are refused, and a server that
/// allows address reuse (as servers do) can still listen on it.
class ReservedPort {
public:
    // The address leaves its port at 0, so bind picks a free one and getsockname writes the choice
    // back into the same structure, in network byte order. SO_REUSEADDR must be set before bind,
    // or a server couldn't bind the port while this socket holds it.
    ReservedPort() {
        const int on = 1;
        sockaddr_in address{.sin_family = AF_INET, .sin_addr = {htonl(INADDR_LOOPBACK)}};
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        socklen_t length = sizeof address;
        if (setsockopt(holder.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
            bind(holder.get(), generic, length) != 0 || getsockname(holder.get(), generic, &length) != 0)
            throw std::runtime_error("no port is free");
        number = ntohs(address.sin_port);
    }

    int number = 0;

private:
    host::Descriptor holder{socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)};
};

/// The end of what the programs have written to their error output.
class ErrorOutput {
public:
    // Each call is split by itself, so a line that arrives in two pieces is kept as two lines,
    // both with the program's name.
    void add(const std::string& program, std::string_view bytes) {
        const std::scoped_lock lock(mutex);
        for (const std::string& line : splitDroppingEmpty(bytes, "\n"))
            kept += fmt::format("{}: {}\n", program, line);
        // Drops the oldest bytes beyond the limit: of 70000 bytes the first 4464 go, while 100
        // bytes give erase(0, 0). The cut may fall inside a line.
        kept.erase(0, kept.size() - std::min(kept.size(), mostBytes));
    }
    std::string text() const {
        const std::scoped_lock lock(mutex);
        return kept;
    }

private:
    static constexpr std::size_t mostBytes = 65536;
    mutable std::mutex mutex;
    std::string kept;
};

/// Qt can't move to another display, so this one is never let go: its sweeper ends it after the process.
const VirtualDisplay& displayOfThisProcess(Size pixels) {
    // Only the first call's size counts here. If that was 1600 by 1000 pixels, a later stage that
    // asks for 3200 by 2000 gets the exception below.
    static const VirtualDisplay* const display = new VirtualDisplay(pixels);
    if (display->pixels() != pixels)
        throw std::runtime_error("this process is on a display of another size already");
    return *display;
}

// The static's initialiser runs once, so the check for an existing application concerns only one
// made outside the stage. Later stages skip it and share the first application. If it throws, the
// next call tries again.
void startApplicationOnce() {
    [[maybe_unused]] static const TestApplication* const application = [] {
        if (QCoreApplication::instance())
            throw std::runtime_error("the stage must come before this process's Qt application");
        return new TestApplication(TestApplication::Display::x11);
    }();
}

} // namespace

// Members are built from top to bottom and destroyed in reverse, and several depend on earlier
// ones: `sweeper` on `folder` and `processes`, `places` on `folder`. Keep that in mind before
// moving one.
struct Stage::Parts {
    explicit Parts(const StageOptions& options) : options(options) {}

    void makePlaces();
    void chooseDisplay();
    void keepFromUsersDesktop();
    void takeOnEnvironment();
    host::Command staged(host::Command command) const;

    const StageOptions options;
    host::PosixProcessLauncher processes;
    host::PosixFileSystem files;
    std::optional<VirtualDisplay> ownDisplay;
    // Points into `ownDisplay` or at the process-wide display. Null for the user's display and for
    // none, so it doesn't tell whether there is a screen; `screen` does.
    const VirtualDisplay* display = nullptr;
    ScratchFolder folder;
    // Destroyed before `folder` and `ownDisplay`, so the programs are told to end while their
    // display is still there.
    Sweeper sweeper{folder.path(), processes};
    ReservedPort port;
    host::Places places = folder.places();
    // An entry with an absent value means that the variable is removed, which differs from having
    // no entry.
    Environment environment;
    /// What this process's variables were before it took on the stage's.
    Environment displaced;
    // Shared because the handlers given to child processes hold it too, and may outlast the stage.
    std::shared_ptr<ErrorOutput> errors = std::make_shared<ErrorOutput>();
    std::optional<User> user;
    std::optional<ScreenReader> screen;
};

// Must run before the other steps: it assigns the whole table, which would wipe whatever they had
// added, such as DISPLAY.
void Stage::Parts::makePlaces() {
    places.ptslPort = port.number;
    // The scenarios' disks are folders of this machine's, whose own free space is whatever its other work leaves: they
    // report room enough for every proxy, as a user's disk does.
    places.freeBytes = 100'000'000'000;
    for (const char* machineWide : {"/Applications", "/Volumes", "/private/tmp", "/Users/Shared"})
        folder.makeFolder(places.onHost(machineWide).string());
    environment = {{Sweeper::variable, folder.path().string()},
                   {"HOME", places.home.string()},
                   {"LOGNAME", places.loginName},
                   {"TMPDIR", places.temporary.string()},
                   {"QM_HOST_ROOT", places.root.string()},
                   {"QM_PTSL_PORT", fmt::format("{}", places.ptslPort)},
                   {"QM_HOST_FREE_BYTES", fmt::format("{}", *places.freeBytes)}};
    // Without the XDG variables, programs that keep to that standard fall back to folders under
    // HOME, which is the stage's. Inherited values would lead them to the user's own.
    for (const char* name : {"QM_REPO", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment[name] = std::nullopt;
}

void Stage::Parts::chooseDisplay() {
    // Options are in points and displays in pixels: 1600 by 1000 at scale 2 makes 3200 by 2000.
    const Size pixels{options.screen.width * options.scale, options.screen.height * options.scale};
    if (options.display == Display::own)
        display = &ownDisplay.emplace(pixels);
    else if (options.display == Display::withThisProcess)
        display = &displayOfThisProcess(pixels);

    std::optional<std::string> name;
    if (display)
        name = display->name();
    else if (options.display == Display::users)
        name = must(variable("DISPLAY"));
    // For a stage without a display the name is absent, which removes DISPLAY, and Qt then draws
    // offscreen.
    environment["DISPLAY"] = name;
    environment["QT_QPA_PLATFORM"] = name ? "xcb" : "offscreen";
    // X clients look for this file under HOME, which the stage has redirected, so the real path is
    // spelled out. It is read before `takeOnEnvironment` changes this process's HOME.
    environment["XAUTHORITY"] = variable("XAUTHORITY").value_or(variable("HOME").value_or("") + "/.Xauthority");
    if (name)
        screen.emplace(*name, options.scale);
}

void Stage::Parts::keepFromUsersDesktop() {
    // Stands in for the real xdg-open by appending its first argument to a file in the scratch
    // folder, one per line, which `opened` reads. QM_STAGE holds that folder's path.
    const Path opener = folder.write("bin/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"$QM_STAGE/opened\"\n");
    chmod(opener.c_str(), S_IRWXU);
    must(files.makeFolder(folder / "run", host::FileSystem::Access::ownerOnly));
    // The stage's folder comes first, so its xdg-open is found before the system's.
    environment["PATH"] = opener.parent().string() + ":" + variable("PATH").value_or("/usr/bin:/bin");
    environment["XDG_RUNTIME_DIR"] = (folder / "run").string();
    // Names a socket that isn't made here. Merely removing the variable would let D-Bus clients
    // look for a session bus by other ways.
    environment["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + (folder / "run/no-bus").string();
    environment["QT_SCALE_FACTOR"] = fmt::format("{}", options.scale);
    for (const char* name : {"WAYLAND_DISPLAY", "SESSION_MANAGER", "XDG_CURRENT_DESKTOP", "QT_QPA_PLATFORMTHEME",
                             "QT_SCREEN_SCALE_FACTORS", "QT_IM_MODULE"})
        environment[name] = std::nullopt;
}

void Stage::Parts::takeOnEnvironment() {
    for (const auto& [name, value] : environment) {
        // emplace keeps an existing entry. When `setVariable` leads here a second time, HOME
        // already has the stage's value, and storing that would lose the one to restore.
        displaced.emplace(name, variable(name));
        putVariable(name, value);
    }
}

host::Command Stage::Parts::staged(host::Command command) const {
    // insert leaves keys alone that the command already has, so its own values win over the
    // stage's.
    command.environment.insert(environment.begin(), environment.end());
    command.workingFolder = command.workingFolder.value_or(folder.path());
    return command;
}

Stage::Stage(StageOptions options) : parts(std::make_unique<Parts>(options)) {
    parts->makePlaces();
    parts->chooseDisplay();
    // The user gets a stage that is still being constructed, so places and screen must be ready by
    // now.
    parts->user.emplace(*this, options.scale);
    if (options.display != Display::users)
        parts->keepFromUsersDesktop();
    // The environment goes first because Qt reads DISPLAY and its QT_ variables when the
    // application is constructed.
    if (options.display == Display::withThisProcess) {
        parts->takeOnEnvironment();
        startApplicationOnce();
    }
}

Stage::~Stage() {
    // A step that throws unwinds through here before GoogleTest has recorded a failure, hence the
    // second condition. The log must be read now, before `parts` goes and the sweeper removes the
    // folder.
    if (::testing::Test::HasFailure() || std::uncaught_exceptions() > 0)
        fmt::print(stderr, "Quillmar's log:\n{}\nError output:\n{}\n", QuillmarApp(*this).log(), parts->errors->text());
    for (const auto& [name, value] : parts->displaced)
        putVariable(name, value);
}

const host::Places& Stage::places() const {
    return parts->places;
}

const Path& Stage::folder() const {
    return parts->folder.path();
}

Path Stage::programs() {
    return host::ProcSystemInfo().ownExecutable().parent();
}

void Stage::setVariable(const std::string& name, std::optional<std::string> value) {
    parts->environment[name] = std::move(value);
    if (parts->options.display == Display::withThisProcess)
        parts->takeOnEnvironment();
}

std::shared_ptr<host::ChildProcess> Stage::launch(host::Command command, host::ProcessHandlers handlers) {
    if (parts->display)
        parts->display->buryDeadWindows();
    // Copied because `command` is moved from before the error message needs the path.
    const Path program = command.program;
    // A handler of the caller's own replaces the collecting one, so that program's error output is
    // then missing from what a failed test prints.
    if (!handlers.onErrorOutput)
        handlers.onErrorOutput = [errors = parts->errors, name = program.name()](std::string_view bytes) {
            errors->add(name, bytes);
        };
    auto child = parts->processes.launch(parts->staged(std::move(command)), std::move(handlers));
    if (!child)
        throw std::runtime_error(fmt::format("{} can't be started: {}", program.string(), child.error().description));
    return *child;
}

host::ProcessOutput Stage::run(host::Command command) {
    return must(parts->processes.run(parts->staged(std::move(command)), 4 * patience));
}

Peer Stage::start(std::string name, std::vector<std::string> arguments) {
    return {*this, {programs() / ("standin-" + std::move(name)), std::move(arguments)}};
}

User& Stage::user() {
    return *parts->user;
}

ScreenReader& Stage::screen() {
    if (!parts->screen)
        throw std::runtime_error("the stage has no display");
    return *parts->screen;
}

void Stage::setTrusted(bool trusted) {
    // Trust is withheld by the mere presence of this file, so it is written empty and giving trust
    // back removes it.
    const Path refusal = host::AccessibilityTrust::refusalFile(home(), QuillmarApp::bundleID);
    if (trusted)
        parts->files.remove(refusal);
    else
        parts->folder.write(refusal, "");
}

std::vector<std::string> Stage::opened() const {
    return splitDroppingEmpty(parts->folder.read("opened"), "\n");
}

} // namespace qm::testing
