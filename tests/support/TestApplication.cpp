/*
 * Sets up the environment that Qt reads at start, then creates the application, unless one exists;
 * in that case nothing is changed.
 */
#include "tests/support/TestApplication.h"

#include "tests/support/ScratchFolder.h"

#include <QApplication>

#include <array>

namespace qm::testing {

TestApplication::TestApplication(Display display) {
    if (QCoreApplication::instance())
        return;
    // Static because Qt keeps using the argument array after the constructor.
    static std::array name{'t', 'e', 's', 't', '\0'};
    static std::array<char*, 2> arguments{name.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", display == Display::none ? "offscreen" : "xcb");
    if (!qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        // Lasts until the process exits, as the variable keeps naming it.
        static const ScratchFolder runtime;
        qputenv("XDG_RUNTIME_DIR", runtime.path().c_str());
    }
    application = std::make_unique<QApplication>(argumentCount, arguments.data());
    QApplication::setQuitOnLastWindowClosed(false);
}

TestApplication::~TestApplication() = default;

} // namespace qm::testing
