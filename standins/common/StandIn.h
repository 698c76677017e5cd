#pragma once

#include "QMHost/Places.h"
#include "QMHost/linux/peers/PeerServer.h"
#include "standins/common/ElementTree.h"
#include "standins/common/Script.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QApplication;

namespace qm::standin {

using host::Identity;

/// What every stand-in's main() starts with: the Qt application (off screen when there is no display) and the script
/// channel on standard input and output, with the commands "help", "quit" and "messages".
///
///     StandIn standIn(argc, argv);
///     standIn.announce({.bundleID = "com.example.Editor", .name = "Editor"});
///     EditorWindow window(standIn.tree().root(), standIn.script());
///     return standIn.run();
class StandIn {
public:
    /// The name is the owner's name of its windows, until it announces itself by another.
    StandIn(int& argc, char** argv, const std::string& name = {});
    ~StandIn();

    const host::Places& places() const { return places_; }
    /// The command line, without the program.
    const std::vector<std::string>& arguments() const { return arguments_; }
    /// What follows an option such as "--session" on the command line.
    std::optional<std::string> option(std::string_view name) const;

    Script& script() { return script_; }
    ElementTree& tree() { return tree_; }
    /// Becomes a running application that serves tree(), or gives up. Comes before the first window.
    void announce(const Identity& identity);

    /// Says "ok ready" once its windows show, and runs commands on the main thread, one at a time, until "quit" or the
    /// end of the input (the null device aside). Returns the exit code.
    int run();
    /// Ends a stand-in that can't start, saying "error WHY" in place of "ok ready".
    [[noreturn]] static void giveUp(std::string_view why);

private:
    std::unique_ptr<QApplication> application;
    host::Places places_;
    std::vector<std::string> arguments_;
    Script script_;
    ElementTree tree_;
    std::unique_ptr<host::PeerServer> server;
};

} // namespace qm::standin
