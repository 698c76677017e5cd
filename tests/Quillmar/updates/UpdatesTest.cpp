/*
 * Runs the real updater and its keeper against a fake web, fake dialogs and a clock moved by hand,
 * with a bundle on disk. A test publishes a release, launches, lets time pass or checks as the
 * user, and then reads the log, the dialogs shown and the build left after a quit. Replies wait in
 * the scheduler's queue, so a check gets no further than the test lets it. Defaults, clock and
 * disk outlive launch(), which can therefore stand for a restart.
 */
#include "QMCore/support/Collections.h"
#include "QMHost/linux/ExchangePaths.h"
#include "QMHost/manual/ManualScheduler.h"
#include "QMHost/portable/ZipArchiver.h"
#include "QMHost/portable/updates/FeedUpdater.h"
#include "Quillmar/shell/UpdateKeeper.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/Must.h"
#include "tests/support/Releases.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using host::UpdateAnswer;
using host::UpdateError;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr double day = updateInterval;

/// Serves its pages on the main queue; any other address is out of reach.
struct FakeWeb final : host::HttpClient {
    explicit FakeWeb(host::TaskQueue& main) : main(main) {}

    // The page is looked up when the request is sent, so a later publish doesn't change a reply
    // under way. The reply goes through the queue even though it is ready, so that no handler runs
    // inside send().
    Subscription send(const host::HttpRequest& request, host::HttpHandlers handlers) override {
        requests.push_back(request.url);
        const std::optional<std::string> page = lookUp(pages, request.url);
        const host::HttpResult reply =
            page ? host::HttpResult({200, *page}) : failWith(host::HttpError{.description = "Not online."});
        return main.after(0, [handlers, reply] { handlers.onDone(reply); });
    }

    host::TaskQueue& main;
    std::map<std::string, std::string> pages;
    std::vector<std::string> requests;
};

struct FakeDialogs final : host::UpdateDialogs {
    Subscription showChecking(std::function<void()> cancelling) override {
        cancel = std::move(cancelling);
        return Subscription([this] { cancel = nullptr; });
    }
    Subscription showDownloading(const host::UpdateItem&, std::function<void()> cancelling) override {
        return showChecking(std::move(cancelling));
    }
    void setDownloaded(double) override {}
    UpdateAnswer offer(const host::UpdateItem& item, host::UpdateStage) override {
        shown.push_back(item.displayVersion);
        return answer;
    }
    void showUpToDate() override { shown.emplace_back("up to date"); }
    void showFailure(const UpdateError& error) override { shown.push_back(std::to_string(error.code)); }

    UpdateAnswer answer = UpdateAnswer::dismiss;
    /// While a progress window shows.
    std::function<void()> cancel;
    std::vector<std::string> shown;
};

/// The keeper over the real updater, in build 5 of a bundle on disk.
struct UpdatesTest : ::testing::Test {
    UpdatesTest() {
        must(archiver.unzip(zipOf(bundleEntries("5")), scratch.makeFolder("Applications"), 10'000));
        publish("7");
    }

    // Starts the application anew, as after a crash if no quit came before. The bundle is read
    // from disk again, and the updater is built before the keeper, which needs it.
    void launch() {
        host::Bundle bundle = host::Bundle::at(bundlePath, files);
        bundle.info["QMUpdateFeedURL"] = std::string("feed");
        bundle.info["QMUpdatePublicKey"] = publisher.publicKey();
        updater.emplace(host::FeedUpdater::Services{time, time, defaults, web, dialogs, [this] { ++quits; }},
                        host::UpdateInstaller{files, archiver, host::exchangePaths, bundle});
        keeper.emplace(*updater);
        keeper->log = [this](std::string_view line) { log.emplace_back(line); };
    }
    void publish(const std::string& build) { publish(build, zipOf(bundleEntries(build))); }
    // Replaces all pages, so the feed lists a single release. It is signed for the archive as
    // given, which lets a bad archive come with a good signature.
    void publish(const std::string& build, const std::string& archive) {
        web.pages = {{"feed", Publisher::feed({publisher.release(build, "zip", archive)})}, {"zip", archive}};
    }
    // The answer must be in place first, since the offer comes while the queue runs. Until then
    // the check is under way, so a second one must be refused.
    void userChecks(UpdateAnswer answer) {
        dialogs.answer = answer;
        updater->checkForUpdates();
        EXPECT_FALSE(updater->canCheckForUpdates());
        time.runUntilIdle();
    }
    /// The build that is in place after a quit, which leaves nothing beside it.
    std::string buildAfterQuit() {
        updater->installAtQuit();
        EXPECT_THAT(must(files.names(bundlePath.parent())), ElementsAre("Quillmar.app"));
        return host::Bundle::at(bundlePath, files).buildVersion().value_or("none");
    }
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    ScratchFolder scratch;
    const Path bundlePath = scratch / "Applications/Quillmar.app";
    host::PosixFileSystem files;
    host::ZipArchiver archiver;
    host::ManualScheduler time;
    MemoryDefaults defaults;
    Publisher publisher;
    FakeWeb web{time.main()};
    FakeDialogs dialogs;
    std::optional<host::FeedUpdater> updater;
    std::optional<UpdateKeeper> keeper;
    std::vector<std::string> log;
    int quits = 0;
};

TEST_F(UpdatesTest, ChecksOnceADayByTheCalendarUnlessToldNotTo) {
    // 5.0 equals the installed build 5, so the checks find nothing to log or show.
    publish("5.0");
    launch();
    EXPECT_EQ(keeper->choice(), UpdateChoice::notify);
    time.advance(day / 2);
    // The second launch doesn't check again but waits out the rest of the day: one request in all
    // at 10 s before its end, two at 10 s after.
    launch();
    time.advance(day / 2 - 10);
    EXPECT_EQ(web.requests.size(), 1U);
    time.advance(20);
    EXPECT_EQ(web.requests.size(), 2U);

    // An hour of running time must be enough to notice the jump. With the clock set back, the last
    // check lies 400 days ahead and must still count as due.
    for (const double jump : {day, -400 * day}) {
        web.requests.clear();
        time.setNow(time.now() + jump);
        time.advance(3600);
        EXPECT_EQ(web.requests.size(), 1U) << "after a sleep, or with the clock set back";
    }

    // Choosing what is already chosen logs nothing, hence the single line expected below.
    keeper->setChoice(UpdateChoice::notify);
    keeper->setChoice(UpdateChoice::manual);
    launch();
    time.advance(3 * day);
    EXPECT_EQ(web.requests.size(), 1U);
    EXPECT_THAT(log, ElementsAre("UPDATES · set in Settings: checked only on a click"));
    EXPECT_THAT(dialogs.shown, IsEmpty());
}

TEST_F(UpdatesTest, WhatTheDailyCheckFindsStaysInTheMenuUntilItIsSkippedOrWithdrawn) {
    launch();
    time.runUntilIdle();
    EXPECT_THAT(takeLog(),
                ElementsAre("UPDATES · found 1.7 (build 7) by the daily check · said in the menu, no window"));
    EXPECT_FALSE(keeper->seen());
    EXPECT_THAT(dialogs.shown, IsEmpty());

    userChecks(UpdateAnswer::dismiss);
    // With no page left the daily check fails, and a failure must not withdraw what an earlier
    // check found.
    web.pages.clear();
    time.advance(day + 1);
    EXPECT_THAT(takeLog(), ElementsAre("UPDATES · 1.7 left for later · it stays in the menu",
                                       "UPDATES · check ended: The update feed couldn't be fetched. Not online. "
                                       "(QMUpdater 1100)"));
    EXPECT_EQ(keeper->found(), (UpdateFound{"1.7", false}));
    EXPECT_TRUE(keeper->seen());

    publish("7");
    userChecks(UpdateAnswer::skip);
    time.advance(day);
    EXPECT_THAT(takeLog(), ElementsAre("UPDATES · 1.7 skipped by the user"));
    EXPECT_FALSE(keeper->found());

    // Skipping 7 doesn't hide a later build. Builds compare as numbers: as text, "10" would come
    // before "5".
    publish("10");
    time.advance(day);
    EXPECT_EQ(keeper->found(), (UpdateFound{"1.10", false}));
    // The feed now offers less than the installed build 5, so 10 is taken back.
    publish("4");
    time.advance(day);
    EXPECT_FALSE(keeper->found());
    EXPECT_EQ(buildAfterQuit(), "5");
}

TEST_F(UpdatesTest, ADownloadedUpdateWaitsForTheQuit) {
    launch();
    keeper->setChoice(UpdateChoice::install);
    time.advance(day + 1);
    // The download is ready, so the user's check offers it without another request: the feed and
    // the archive are fetched once each.
    userChecks(UpdateAnswer::dismiss);
    EXPECT_THAT(log, ElementsAre(HasSubstr("set in Settings"),
                                 "UPDATES · 1.7 (build 7) downloaded · installs when Quillmar quits",
                                 HasSubstr("said in the menu, no window · downloaded, installs at quit"),
                                 "UPDATES · 1.7 left for later · installs when Quillmar quits · it stays in the menu"));
    EXPECT_THAT(web.requests, ElementsAre("feed", "zip"));
    EXPECT_EQ(keeper->found(), (UpdateFound{"1.7", true}));
    EXPECT_EQ(host::Bundle::at(bundlePath, files).buildVersion(), "5");
    EXPECT_EQ(buildAfterQuit(), "7");
    EXPECT_FALSE(updater->wantsRelaunch());
}

TEST_F(UpdatesTest, ADownloadedUpdateYieldsToASkipACrashAndANewerBundle) {
    launch();
    keeper->setChoice(UpdateChoice::install);
    time.runUntilIdle();
    // No quit came before this launch, so it stands for the crash. The new updater doesn't take
    // over the old download, and with the day not over it doesn't fetch another.
    launch();
    time.runUntilIdle();
    EXPECT_EQ(buildAfterQuit(), "5");

    time.advance(day + 1);
    userChecks(UpdateAnswer::skip);
    EXPECT_EQ(buildAfterQuit(), "5");

    publish("8");
    time.advance(day);
    // Another copy takes the bundle's place while 8 waits. Build 9 is newer, so the quit has to
    // leave it alone and log the refusal.
    scratch.write(bundlePath / "Contents/Info.plist", bundleEntries("9").front().contents);
    EXPECT_EQ(buildAfterQuit(), "9");
    EXPECT_THAT(log.back(), HasSubstr("(QMUpdater 1500)"));
}

TEST_F(UpdatesTest, CancellingWhileItUnpacksInstallsNothingAndSaysNothing) {
    launch();
    time.runUntilIdle();
    takeLog();
    // Holding this queue stops the install at the unpacking, so the run below goes idle with the
    // progress window still up.
    time.hold("Quillmar.updates", true);
    userChecks(UpdateAnswer::install);
    // Taken out before the call, because cancelling may end the window's subscription, which would
    // clear the callback while it runs.
    std::exchange(dialogs.cancel, nullptr)();
    time.hold("Quillmar.updates", false);
    time.runUntilIdle();
    EXPECT_THAT(log, ElementsAre("UPDATES · 1.7 · install chosen"));
    EXPECT_EQ(quits, 0);
    EXPECT_EQ(buildAfterQuit(), "5");

    userChecks(UpdateAnswer::install);
    EXPECT_EQ(quits, 1);
    EXPECT_TRUE(updater->wantsRelaunch());
    EXPECT_EQ(buildAfterQuit(), "7");
}

TEST_F(UpdatesTest, OnlyThatReleaseOfThisApplicationIsInstalled) {
    const auto withField = [&](const char* key, const Json& value) {
        web.pages["feed"] = Publisher::feed({publisher.release("7", "zip", web.pages["zip"]).set(key, value)});
    };
    // The codes also show the order of the checks. A shortened archive would fail its signature
    // too, but its length is compared first; a flipped bit keeps the length and so reaches the
    // signature. A signature without a value spoils the feed, while an empty one just doesn't
    // match. The badArchive cases are properly signed, and it is the build, the application or the
    // contents that are wrong.
    const std::pair<int, std::function<void()>> cases[] = {
        {UpdateError::badFeed, [&] { web.pages["feed"] = "<html>"; }},
        {UpdateError::badFeed, [&] { withField("version", "2\nt  QUIT"); }},
        {UpdateError::badFeed, [&] { withField("build", "7b"); }},
        {UpdateError::badFeed, [&] { withField("length", 1e15); }},
        {UpdateError::badFeed, [&] { withField("signature", Json()); }},
        {UpdateError::badDownload, [&] { web.pages["zip"].pop_back(); }},
        {UpdateError::badSignature, [&] { web.pages["zip"][40] ^= 1; }},
        {UpdateError::badSignature, [&] { withField("signature", ""); }},
        {UpdateError::badArchive, [&] { publish("7", zipOf(bundleEntries("4"))); }},
        {UpdateError::badArchive, [&] { publish("7", zipOf(bundleEntries("7", "com.example.Other"))); }},
        {UpdateError::badArchive, [&] { publish("7", zipOf({bundleEntries("7").front()})); }}};
    launch();
    keeper->setChoice(UpdateChoice::manual);
    for (const auto& [code, spoil] : cases) {
        publish("7");
        spoil();
        userChecks(UpdateAnswer::install);
        EXPECT_EQ(dialogs.shown.back(), std::to_string(code)) << log.back();
        EXPECT_EQ(buildAfterQuit(), "5") << log.back();
        // One updater goes through all the cases, so a failure must leave it ready for the next
        // check.
        EXPECT_TRUE(updater->canCheckForUpdates());
        EXPECT_FALSE(dialogs.cancel);
    }
    EXPECT_EQ(quits, 0);
}

} // namespace
} // namespace qm::testing
