#include "tests/support/TestApplication.h"

#include <QApplication>

#include <array>

namespace qm::testing {

TestApplication::TestApplication(Display display) {
    if (QCoreApplication::instance())
        return;
    static std::array name{'t', 'e', 's', 't', '\0'};
    static std::array<char*, 2> arguments{name.data(), nullptr};
    qputenv("QT_QPA_PLATFORM", display == Display::none ? "offscreen" : "xcb");
    application = std::make_unique<QApplication>(argumentCount, arguments.data());
    QApplication::setQuitOnLastWindowClosed(false);
}

TestApplication::~TestApplication() = default;

} // namespace qm::testing
