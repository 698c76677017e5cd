/*
 * Runs a set of alerts modally, one after another, above a text field that holds the focus. For
 * each, a callback queued before run() reads the dialog's accessible texts and focused button,
 * then sends the key that ends the run. The answer is compared as an index into the alert's
 * buttons, and the field must have the focus again before the next alert starts.
 */
#include "Quillmar/shell/Alert.h"

#include "tests/support/TestApplication.h"
#include "tests/support/Waiting.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace qm {
namespace {

using testing::eventually;

/// What a screen reader hears of the alert, and what its keys answer. The focus comes back to where it was.
TEST(Alert, IsHeardByItsQuestionAndReturnPressesTheSafeButtonOfADestructiveOne) {
    const testing::TestApplication application;
    // Without a display Qt warns of every window that it can't raise.
    QLoggingCategory::setFilterRules("default.warning=false");
    QLineEdit field;
    field.show();
    field.activateWindow();
    field.setFocus();
    // Without this the check at the end of each round would say nothing about the focus being
    // given back.
    ASSERT_TRUE(eventually([&] { return QApplication::focusWidget() == &field; }));

    struct Case {
        Alert alert;
        Qt::Key key;
        std::size_t answer;
        std::string focused;
    };
    const Alert clear{.title = "Clear all proxies?",
                      .text = "Quillmar makes it again in the background.",
                      .buttons = {"Clear All", "Cancel"},
                      .destructive = true};
    const Alert move{.title = "Move Quillmar to Applications?", .buttons = {"Move to Applications", "Not Now"}};
    const Alert allow{.title = "Allow Accessibility", .buttons = {"Open System Settings", "It's Already On", "Cancel"}};
    // In the first row Return gives 1, "Cancel", although "Clear All" stands at 0. In the fourth
    // the focus is on button 0 and Escape still gives 1, so Escape doesn't follow the focus.
    const Case cases[]{{clear, Qt::Key_Return, 1, "Cancel"},
                       {clear, Qt::Key_Escape, 1, "Cancel"},
                       {move, Qt::Key_Return, 0, "Move to Applications"},
                       {move, Qt::Key_Escape, 1, "Move to Applications"},
                       {allow, Qt::Key_Escape, 2, "Open System Settings"}};
    for (const Case& test : cases) {
        SCOPED_TRACE(test.alert.title + (test.key == Qt::Key_Return ? " Return" : " Escape"));
        std::string name;
        std::string description;
        std::string focused;
        // run() returns only after an answer, so the callback has to be queued first; the alert's
        // own event loop then fires it.
        QTimer::singleShot(0, [&] {
            QWidget& shown = *QApplication::activeModalWidget();
            QAccessibleInterface& element = *QAccessible::queryAccessibleInterface(&shown);
            name = element.text(QAccessible::Name).toStdString();
            description = element.text(QAccessible::Description).toStdString();
            focused = static_cast<QPushButton*>(shown.focusWidget())->text().toStdString();
            QTest::keyClick(&shown, test.key);
        });
        EXPECT_EQ(test.alert.run().button, test.answer);
        EXPECT_EQ(name, test.alert.title);
        EXPECT_EQ(description, test.alert.text);
        EXPECT_EQ(focused, test.focused);
        EXPECT_TRUE(eventually([&] { return QApplication::focusWidget() == &field; }));
    }
}

} // namespace
} // namespace qm
