#include "standins/common/StandIn.h"

#include "QMHost/portable/SystemError.h"
#include "standins/common/EndingSignals.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>
#include <QWindow>

#include <fmt/core.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>

namespace qm::standin {

namespace {

// An empty text leaves the bare "ok" or "error", without a trailing blank. The flush matters when
// the output is a pipe, where a buffered reply would leave the other side waiting.
void say(const Result<std::string>& reply) {
    const std::string& text = reply ? *reply : reply.error().description;
    // A person would rather see line breaks.
    const std::string shown = isatty(STDOUT_FILENO) ? text : escapedReply(text);
    std::fputs(fmt::format("{}{}{}\n", reply ? "ok" : "error", text.empty() ? "" : " ", shown).c_str(), stdout);
    std::fflush(stdout);
}

// Any character device other than a terminal counts as the null device, and so does an input that
// can't be examined, such as a closed one.
bool inputIsNullDevice() {
    struct stat status {};
    return fstat(STDIN_FILENO, &status) != 0 || (S_ISCHR(status.st_mode) && !isatty(STDIN_FILENO));
}

/// So that a script finds them on the screen, and their frames are the real ones.
void waitForWindows() {
    // Hidden windows aren't waited for, and after ten seconds the program goes on regardless.
    const auto isOnItsWay = [](const QWindow* window) { return window->isVisible() && !window->isExposed(); };
    const QDeadlineTimer deadline(std::chrono::seconds(10));
    while (std::ranges::any_of(QGuiApplication::topLevelWindows(), isOnItsWay) && !deadline.hasExpired()) {
        QThread::msleep(1);
        QCoreApplication::processEvents();
    }
}

/// Runs each line of the standard input, and quits at its end.
class CommandReader {
public:
    explicit CommandReader(Script& script) : script(script) {
        // The null device reports its end at once, which would quit the program right after its
        // start.
        notifier.setEnabled(!inputIsNullDevice());
        QObject::connect(&notifier, &QSocketNotifier::activated, [this] { readCommands(); });
    }

private:
    void readCommands() {
        // A command may run an event loop of its own, and the next must wait for it.
        notifier.setEnabled(false);
        std::array<char, 4096> bytes{};
        const ssize_t count = host::uninterrupted([&] { return read(STDIN_FILENO, bytes.data(), bytes.size()); });
        // A failed read ends the program just as the end of the input does. A last line without a
        // line break isn't run.
        if (count <= 0) {
            QCoreApplication::exit();
            return;
        }
        pending.append(bytes.data(), static_cast<std::size_t>(count));
        // A read may end within a line: of "help\nqu", "help" runs and "qu" stays pending for the
        // next read. After a "quit", the complete lines already read still run, since exit() only
        // takes effect back in the event loop.
        for (std::size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            say(script.run(pending.substr(0, end)));
            pending.erase(0, end + 1);
        }
        notifier.setEnabled(true);
    }

    Script& script;
    QSocketNotifier notifier{STDIN_FILENO, QSocketNotifier::Read};
    std::string pending;
};

} // namespace

// The arguments are copied in the initializer list, while argc still counts them all. The platform
// is chosen before the QApplication exists, because Qt reads that variable on creating it.
StandIn::StandIn(int& argc, char** argv, const std::string& name)
    : places_(host::Places::fromEnvironment()), arguments_(argv + 1, argv + argc), tree_(getpid()) {
    // Writing to a pipe whose reader has gone then fails with an error instead of killing the
    // process.
    std::signal(SIGPIPE, SIG_IGN);
    reportEndingSignals();
    qputenv("QT_QPA_PLATFORM", qEnvironmentVariableIsEmpty("DISPLAY") ? "offscreen" : "xcb");
    // Qt would take options such as "--session" for its own.
    argc = 1;
    if (!name.empty())
        QApplication::setApplicationName(QString::fromStdString(name));
    application = std::make_unique<QApplication>(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    script_.add("help", "Lists the commands", [this] { return "commands:\n" + script_.help(); });
    script_.add("quit", "Ends the program", [] { QCoreApplication::exit(); });
    script_.add("messages", "Counts the Accessibility messages answered",
                [this] { return fmt::format("{}", server ? server->messages() : 0); });
}

// Defined here because the unique_ptr needs the complete QApplication. Members go in reverse
// order: the server before the tree it serves, the application last.
StandIn::~StandIn() = default;

std::optional<std::string> StandIn::option(std::string_view name) const {
    // The name must match a whole argument, so "--session=x" isn't found, and nothing is returned
    // if it comes last.
    auto found = std::ranges::find(arguments_, name);
    if (found == arguments_.end() || ++found == arguments_.end())
        return std::nullopt;
    return *found;
}

void StandIn::announce(const Identity& identity) {
    QApplication::setApplicationName(QString::fromStdString(identity.name));
    tree_.root().set("AXTitle", identity.name);
    auto announced = host::PeerServer::announce(identity, tree_, places_);
    if (!announced)
        giveUp(announced.error().description);
    server = std::move(*announced);
}

// The reader comes after the wait, since the wait processes events and could otherwise run
// commands before "ready".
int StandIn::run() {
    waitForWindows();
    CommandReader reader(script_);
    say("ready");
    return QApplication::exec();
}

// _Exit skips destructors and buffered output, so the message relies on the flush in say().
void StandIn::giveUp(std::string_view why) {
    say(fail(std::string(why)));
    std::_Exit(EXIT_FAILURE);
}

} // namespace qm::standin
