/*
 * Runs the send-log flow with real widgets, a real zip and a real log, while file errors and web
 * replies are handed in by the tests. sendLog() blocks in its panel, so a test acts on the modal
 * window from inside its event loop. After that the scheduler packs the log and posts it, and
 * http.answer() gives the reply, whose alert is met from inside in the same way. The tests then
 * check where the zip ended up, what was sent and what was stored.
 */
#include "Quillmar/sendlog/SendLogFlow.h"

#include "QMCore/support/Addresses.h"
#include "QMCore/support/Collections.h"
#include "QMHost/linux/ProcSystemInfo.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/ZipArchiver.h"
#include "Quillmar/shell/Look.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/FakeOpener.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/Must.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestApplication.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QtTest/qtestkeyboard.h>

#include <gmock/gmock.h>

#include <filesystem>

namespace qm::testing {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Pair;
using ::testing::StartsWith;

// The name goes down to the minute, so two runs within one minute want the same name on the
// Desktop.
const std::string zipName = "Quillmar log 2025-03-01 12.00.zip";
const host::HttpReply accepted{200, R"({"ok": true, "id": "a1"})"};

/// The modal window that is up.
struct Modal {
    QWidget& window;

    template <class Widget>
    Widget* withText(const QString& text) const {
        const auto all = window.findChildren<Widget*>();
        const auto* found = firstWhere(all, [&](Widget* each) { return each->isVisible() && each->text() == text; });
        return found ? *found : nullptr;
    }
    void press(const char* title) const { withText<QAbstractButton>(title)->click(); }
    void fill(const char* field, const char* text) const { window.findChild<QLineEdit*>(field)->setText(text); }
    // Goes to the widget that has the focus, as typing does, so what it does depends on where the
    // panel put the focus.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) const {
        QTest::keyClick(window.focusWidget(), key, modifiers);
    }
    std::string focus() const { return window.focusWidget()->objectName().toStdString(); }
    std::string words() const {
        QStringList texts;
        for (const QLabel* label : window.findChildren<QLabel*>())
            if (!label->text().isEmpty())
                texts << label->text();
        return texts.join('|').toStdString();
    }
};

struct SendLogFlowTest : ::testing::Test {
    TestApplication application;
    ScratchFolder scratch;
    host::Places places = scratch.places();
    const Path desktopZip = places.home / "Desktop" / zipName;
    host::ManualScheduler scheduler;
    FaultyFiles files;
    MemoryDefaults defaults;
    host::ProcSystemInfo system;
    FakeOpener opener;
    host::ZipArchiver archiver;
    FakeHttpClient http;
    host::Bundle bundle{Path(),
                        {{"QMLogUploadURL", std::string("https://example.com")}, {"QMLogUploadKey", std::string("k")}}};
    EventLog log{places.home / EventLog::standardFolder, EventLog::standardCap, files, scheduler};
    // Declared last because it is built from the members above. Both scheduler places get the same
    // manual scheduler, so runUntilIdle() carries out the queued work of both. Some tests change
    // places or bundle later, and the flow has to go by the new values.
    SendLogFlow flow{{scheduler, scheduler, files, defaults, system, opener, archiver, http, places, bundle},
                     log,
                     [this] { log("LOG · packed to send"); }};

    /// Does the step, and acts in the one window that it brings up; that is closed if it stays.
    static void whenAsked(const std::function<void()>& step, const std::function<void(Modal)>& act) {
        bool asked = false;
        const QObject pending;
        // The timer lives no longer than this object. The step normally blocks in the window's own
        // event loop, where the timer fires; if no window comes up, the object goes at the end of
        // this method and takes the timer with it, so the lambda can't run later on dead
        // references.
        QTimer::singleShot(0, &pending, [&] {
            QWidget& window = *QApplication::activeModalWidget();
            asked = true;
            act({window});
            window.close();
        });
        step();
        EXPECT_TRUE(asked);
    }

    void inPanel(const std::function<void(Modal)>& act) {
        whenAsked([&] { flow.sendLog(); }, act);
    }

    void send() {
        inPanel([](Modal panel) {
            panel.fill("email", "al@post.example");
            panel.press("Send");
        });
        scheduler.runUntilIdle();
    }

    static std::string alertAfter(const std::function<void()>& step) {
        std::string words;
        whenAsked(step, [&](Modal alert) { words = alert.words(); });
        return words;
    }
};

TEST_F(SendLogFlowTest, SendWaitsForACompleteAddressAndLeavingChangesNothing) {
    inPanel([](Modal panel) {
        EXPECT_EQ(panel.focus(), "name");
        struct Case {
            const char* typed;
            const char* hint;
            bool orange;
            bool ready;
        };
        // Blanks count as an empty field and get the neutral hint, not the orange one for a
        // half-typed address. They come last, so Return below is pressed while Send is disabled.
        for (const Case& each : {Case{"al@post.example", "Support answers at this address.", false, true},
                                 Case{"al@post", "That isn't a complete email address yet.", true, false},
                                 Case{"  ", "Enter your email to send your log.", false, false}}) {
            panel.fill("email", each.typed);
            const QLabel* hint = panel.withText<QLabel>(each.hint);
            ASSERT_TRUE(hint) << each.hint;
            EXPECT_EQ(hint->palette().color(hint->foregroundRole()) == Look::systemOrange(), each.orange);
            EXPECT_EQ(panel.withText<QAbstractButton>("Send")->isEnabled(), each.ready);
        }
        panel.key(Qt::Key_Return);
        EXPECT_TRUE(panel.window.isVisible());
        panel.key(Qt::Key_Escape);
        EXPECT_FALSE(panel.window.isVisible());
    });
    // Typing and then closing must leave no trace: no stored name, no queued work and no line in
    // the log.
    inPanel([](Modal panel) { panel.fill("name", "Al"); });
    EXPECT_EQ(scheduler.pendingCount(), 0);
    EXPECT_EQ(defaults.value("logSenderName"), std::nullopt);
    EXPECT_THAT(scratch.read(log.url()), Not(HasSubstr("LOG")));
}

TEST_F(SendLogFlowTest, TheNextPanelRemembersTheSenderAndReturnInTheNoteSends) {
    inPanel([](Modal panel) {
        panel.fill("name", " Al ");
        panel.press("Show the Zip in Finder");
    });
    inPanel([](Modal panel) {
        EXPECT_EQ(panel.focus(), "email");
        panel.fill("email", " al@post.example ");
        panel.press("Show the Zip in Finder");
    });
    // Clearing the address for one run doesn't forget it: the panel after this one starts in the
    // note, and its request carries the address from the run before.
    inPanel([](Modal panel) {
        panel.fill("email", "");
        panel.press("Show the Zip in Finder");
    });
    scheduler.runUntilIdle();
    EXPECT_THAT(opener.revealed, ElementsAre(desktopZip, desktopZip, desktopZip));
    EXPECT_THAT(http.requests, IsEmpty());
    EXPECT_EQ(defaults.string("logSenderName"), "Al");

    inPanel([](Modal panel) {
        EXPECT_EQ(panel.focus(), "note");
        // A blank name is sent as "unnamed". Header values are percent-encoded, so the line break
        // from Shift+Return arrives as %0A and the @ as %40.
        panel.fill("name", " ");
        panel.key(Qt::Key_1);
        panel.key(Qt::Key_Return, Qt::ShiftModifier);
        panel.key(Qt::Key_2);
        panel.key(Qt::Key_Return);
    });
    scheduler.runUntilIdle();
    EXPECT_THAT(http.requests.at(0).headers,
                AllOf(Contains(Pair("X-QM-Name", "unnamed")), Contains(Pair("X-QM-Email", "al%40post.example")),
                      Contains(Pair("X-QM-Note", "1%0A2")), Contains(Pair("X-QM-Build", "dev"))));
}

TEST_F(SendLogFlowTest, WithoutALogDropItMakesTheZipAndTouchesTheKeyOnlyToReplaceNames) {
    bundle.info.clear();
    // A key of 16 bytes, where a new one has 32. Keeping the names needs no key and must leave
    // this one as it is. The second panel starts with names replaced again, so it puts a key of
    // full length in its place.
    const std::string shortKey(16, 'k');
    defaults.set("logPrivacyKey", PropertyData{shortKey});
    inPanel([](Modal panel) {
        EXPECT_FALSE(panel.withText<QLabel>("Enter your email to send your log."));
        panel.press("Keep the real file and session names");
        panel.press("Make the Zip");
    });
    scheduler.runUntilIdle();
    EXPECT_TRUE(files.exists(desktopZip));
    EXPECT_THAT(scratch.read(log.url()), HasSubstr("LOG · packing · names kept (the user chose to include them)\n"));
    EXPECT_EQ(defaults.data("logPrivacyKey"), shortKey);

    inPanel([](Modal panel) { panel.press("Make the Zip"); });
    EXPECT_EQ(must(defaults.data("logPrivacyKey")).size(), 32);
}

TEST_F(SendLogFlowTest, TwoRunsInOneMinuteEachKeepTheirOwnZip) {
    send();
    send();
    EXPECT_THAT(alertAfter([&] { http.answer(0, accepted); }), StartsWith("Sent. Thanks!"));
    whenAsked([&] { http.answer(1, host::HttpReply{503, ""}); }, [](Modal alert) { alert.press("Try Again"); });
    // at(2) throws if Try Again sent nothing, which guards the plain indexing on the next line.
    // The retry must carry the second run's zip, not the first's, although both runs wanted the
    // same file name.
    EXPECT_NE(http.requests.at(2).body, http.requests[0].body);
    EXPECT_EQ(http.requests[2], http.requests[1]);
    alertAfter([&] { http.answer(2, accepted); });
    EXPECT_THAT(must(files.names(places.temporary)), IsEmpty());
}

TEST_F(SendLogFlowTest, AZipThatCannotBeMovedIsNamedWhereItIsAndCostsNoOlderOne) {
    scratch.write(desktopZip, "older");
    // Writes to the Desktop fail from here on, after the older zip was put there. The new zip then
    // has to stay where it is, and the older one must not be given up before the new one has taken
    // its place.
    files.unwritable[desktopZip.parent()] = posix::noSpace;
    send();
    const std::string words = alertAfter([&] { http.answer(0, host::HttpReply{403, ""}); });
    const Path kept = opener.revealed.at(0);
    EXPECT_EQ(scratch.read(kept), http.requests[0].body);
    EXPECT_THAT(words, AllOf(HasSubstr("The zip is in " + kept.parent().string() + " (" + zipName + ")."),
                             Not(HasSubstr("Desktop"))));
    EXPECT_EQ(scratch.read(desktopZip), "older");
}

TEST_F(SendLogFlowTest, TheZipIsLeftOnTheDesktopThatTheSystemNames) {
    places.desktop = places.home / "Schreibtisch";
    inPanel([](Modal panel) { panel.press("Show the Zip in Finder"); });
    scheduler.runUntilIdle();
    EXPECT_THAT(opener.revealed, ElementsAre(places.desktop / zipName));

    // Taken away so that the zip found at the end can only come from the refused upload, not from
    // the run before.
    must(files.remove(places.desktop / zipName));
    send();
    EXPECT_THAT(alertAfter([&] {
                    http.answer(0, host::HttpReply{403, ""});
                }),
                HasSubstr("The zip is on your Desktop (" + zipName + ")."));
    EXPECT_EQ(scratch.read(places.desktop / zipName), http.requests.at(0).body);
    EXPECT_FALSE(files.exists(desktopZip));
}

TEST_F(SendLogFlowTest, AHomeThatIsALinkIsTheUsersFolderWhereItLeadsToo) {
    const Path disk = scratch / "Home Disk";
    // The rename comes first, since the link takes the name that the folder had. The log line then
    // holds a path through the real folder, which doesn't start with the home as the app knows it
    // and must still be recognised as the user's.
    std::filesystem::rename(places.home.string(), disk.string());
    std::filesystem::create_symlink(disk.string(), places.home.string());
    log("MOVIE · " + (disk / "Movies/Heist.mov").string());
    inPanel([](Modal panel) { panel.press("Show the Zip in Finder"); });
    scheduler.runUntilIdle();

    const ScratchFolder unpacked;
    must(archiver.unzip(must(files.read(desktopZip)), unpacked.path(), 1 << 20));
    // The folder in the zip is named after the zip without its last extension, "Quillmar log
    // 2025-03-01 12.00"; the .00 stays.
    EXPECT_THAT(unpacked.read(Path(desktopZip.stem()) / "Quillmar.log"),
                AllOf(HasSubstr("MOVIE · /Users/USER/Movies/MOVIE-"), Not(HasSubstr("Home Disk"))));
}

TEST_F(SendLogFlowTest, ALogThatCannotBePackedSaysWhatToDoInstead) {
    files.unreadable[log.dir()] = posix::inputOutput;
    inPanel([](Modal panel) {
        panel.fill("email", "al@post.example");
        panel.press("Send");
    });
    // The failure comes up while the scheduler packs, not in the panel, so running the scheduler
    // is the step that brings up the alert.
    EXPECT_EQ(alertAfter([&] { scheduler.runUntilIdle(); }),
              "The log couldn't be packed|" + std::string(posix::words(posix::inputOutput)) +
                  "\n\nUse Show Log in Finder and email Quillmar.log to " + std::string(addresses::supportEmail) +
                  " instead.");
    EXPECT_THAT(http.requests, IsEmpty());
    EXPECT_THAT(must(files.names(places.temporary)), IsEmpty());
}

} // namespace
} // namespace qm::testing
