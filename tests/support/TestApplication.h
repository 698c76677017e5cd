#pragma once

#include <memory>

class QApplication;

namespace qm::testing {

/// Qt's application object for as long as this lives, unless the process has one already.
class TestApplication {
public:
    enum class Display {
        none, ///< Widgets work, but appear nowhere.
        x11   ///< The one that DISPLAY names.
    };

    explicit TestApplication(Display display = Display::none);
    ~TestApplication();

private:
    int argumentCount = 1;
    std::unique_ptr<QApplication> application;
};

} // namespace qm::testing
