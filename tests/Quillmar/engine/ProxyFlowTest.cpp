/*
 * Follows a movie's proxy from request to use: when the job starts, which folder the file goes to,
 * what the user is told meanwhile, and what happens if making, copying or opening it fails. A
 * simulated transcoder records the requests and lets a test act in the middle of a job, while the
 * simulated file system refuses chosen folders. Proxies are made either in a folder on this Mac or
 * in a place the user picks, and the first serves as the fallback for the second. The clock is
 * simulated, so the waiting limits are tested by advancing to just before and just after them.
 */
#include "QMCore/support/Posix.h"
#include "tests/Quillmar/engine/EngineTest.h"

namespace qm::testing {
namespace {

using Failure = host::MovieTranscoder::Failure;

constexpr const char* otherMovie = "/Volumes/Media/Reel 1 v2.mov";

// Adds shortcuts for where the ready proxy lies and for acting during a job. The tests compare
// that place with cache, on this Mac, and chosen, the user's folder.
class Proxies : public EngineTest {
protected:
    const ProxyFlow& flow() { return engine().proxyFlow(); }
    // Gives the folder of the ready proxy, or /none if there isn't one, which matches no real
    // folder and so fails the comparison.
    Path readyIn() { return flow().shelf.readyProxy().value_or(Path("/none/proxy")).parent(); }

    // Sets the parent, Work, as the user's folder, because the proxies go into a subfolder of it
    // that chosen names. Waiting until idle lets the engine finish looking at the folder.
    void keepInChosenFolder() {
        engine().update([&](AppSettings& settings) {
            settings.proxyPlace = ProxyPlace::folder;
            settings.proxyFolder = chosen.parent().string();
        });
        scheduler.runUntilIdle();
    }
    /// Runs once, in the middle of the next job.
    void duringJob(std::function<void()> action) {
        // Skips the call at fraction 0, which comes before any progress. The action is taken out
        // of the variable before it runs, so frames reported while it is running can't start it
        // again.
        movies.afterFrame = [action](double fraction) mutable {
            if (fraction > 0 && action)
                std::exchange(action, nullptr)();
        };
    }

    const Path cache = ProxyManager::defaultCacheFolder(places.home);
    const Path chosen = scratch.makeFolder("Work") / "Quillmar Proxies";
};

TEST_F(Proxies, ASendBeforeTheProxyIsReadyWaitsWithANotice) {
    // Must be set before switchOn, because the job runs inside that call and so do these checks.
    duringJob([&] {
        advance(4);
        send();
        EXPECT_FALSE(window.isVisible());
        EXPECT_EQ(flow().proxyLine(), "Preparing picture: 50% · under a minute left");
        EXPECT_TRUE(waitBanner.isVisible());
        EXPECT_EQ(waitBanner.title, "Preparing picture: 50%");

        // The notice belongs to the editor: it goes while another app is in front and returns with
        // the editor. Once the user has closed it, it stays away.
        switchToAnotherApp();
        advance(1.5);
        EXPECT_FALSE(waitBanner.isVisible());
        workspace.activate(editor.application);
        advance(1);
        EXPECT_TRUE(waitBanner.isVisible());
        waitBanner.onClose();
        advance(1);
        EXPECT_FALSE(waitBanner.isVisible());
    });
    switchOn();
    advance(0.5);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    EXPECT_TRUE(
        loggedInOrder({"PROXY · making ", "PROXY · made by macOS (AVFoundation)",
                       "the picture shows once it's ready (Pro Tools' video can't stand in: needs Pro Tools",
                       "PROXY notice · Preparing picture: 50%", "PROXY notice · closed by you", "PROXY · ready "}));
}

TEST_F(Proxies, TheJobOfAMovieThatIsNoLongerInUseIsStopped) {
    addMovie(otherMovie);
    // Changes the movie halfway through the job, so the first job has to stop and leave no file
    // behind: only the second movie's proxy is in the cache at the end.
    duringJob([&] { engine().chooseMovieFile(Path(otherMovie)); });
    switchOn();
    EXPECT_TRUE(loggedInOrder({"PROXY · stopping Reel 1.mov: the session's movie is Reel 1 v2.mov now",
                               "PROXY · stopped Reel 1.mov", "PROXY · making ", "PROXY · ready "}));
    EXPECT_THAT(*files.names(cache), ElementsAre(StartsWith("Reel 1 v2-")));
}

TEST_F(Proxies, AFailureIsSaidUntilTheMovieChangesOrItsProxyIsThere) {
    switchOn();
    addMovie(otherMovie);
    // Set only after switchOn has made the first movie's proxy, so that proxy stays usable while
    // new jobs fail.
    movies.failure = Failure{Failure::Step::reading, "damaged"};
    engine().chooseMovieFile(Path(otherMovie));
    send();
    EXPECT_THAT(flow().proxyLine(), StartsWith("Picture not prepared: "));
    EXPECT_EQ(waitBanner.title, "Picture not prepared");
    EXPECT_TRUE(waitBanner.isVisible());
    engine().useSessionMovie();
    EXPECT_THAT(flow().proxyLine(), StartsWith("Picture ready · Reel 1.mov"));

    set(&AppSettings::proxyHeight, 540);
    // Another height needs another proxy, and that job still fails. Going back to 720 finds the
    // first proxy again, so the failure is no longer shown.
    EXPECT_THAT(flow().proxyLine(), StartsWith("Picture not prepared: "));
    set(&AppSettings::proxyHeight, 720);
    EXPECT_THAT(flow().proxyLine(), StartsWith("Picture ready"));
}

TEST_F(Proxies, ARefusedMovieIsTriedAgainAtASend) {
    // Refuses the whole volume, so the first attempt fails for want of permission. The message
    // names the kind of place, and the next send tries again once access is there.
    files.unreadable[places.onHost("/Volumes/Media")] = posix::notPermitted;
    switchOn();
    send();
    EXPECT_THAT(engine().refusedPlaces(), ElementsAre(MovieAccess::Place::removableVolume));
    EXPECT_EQ(waitBanner.title, MovieAccess::noticeTitle(MovieAccess::Place::removableVolume));
    EXPECT_EQ(logged("PROXY · making "), 1);

    files.unreadable.clear();
    send();
    EXPECT_THAT(engine().refusedPlaces(), IsEmpty());
    EXPECT_THAT(window.shownTime(), Shows(5.5));
}

TEST_F(Proxies, AGuessedMovieWaitsTenSecondsOrForASend) {
    proTools.session.movies.push_back(addMovie(otherMovie));
    logSessionOpened("Reel 1");
    switchOn();
    // 9.9 s is just inside the ten-second wait and 10.1 s just past it. The wait avoids making a
    // proxy for a movie that is only a guess.
    advance(9.9);
    EXPECT_THAT(movies.requests, IsEmpty());
    advance(0.2);
    EXPECT_EQ(movies.requests.size(), 1U);
    EXPECT_EQ(logged("PROXY · waits 10 s before it is made: Reel 1 v2.mov is "), 1);

    // With Pro Tools gone the guess can't be confirmed, so even a minute brings no new job. The
    // start of a send does, which makes the second request.
    workspace.quit(proToolsApp);
    engine().clearProxies(true);
    advance(60);
    EXPECT_EQ(logged("PROXY · not made for now: Reel 1 v2.mov is "), 1);
    report(SendStarted{});
    EXPECT_EQ(movies.requests.size(), 2U);
}

TEST_F(Proxies, WaitTwentySecondsForTheSessionsFolderAndAreCopiedThereLater) {
    proTools.sessionPath = FakeProToolsReader::Text(fail("no such command"));
    set(&AppSettings::proxyPlace, ProxyPlace::session);
    switchOn();
    // 19.9 s is still within the wait for the session's folder; at 20.1 s the proxy is made on
    // this Mac instead.
    advance(19.9);
    EXPECT_THAT(movies.requests, IsEmpty());
    advance(0.2);
    EXPECT_EQ(readyIn(), cache);
    EXPECT_EQ(flow().proxyPlaceNote(), "Proxies are kept on this Mac: Pro Tools hasn't said where the session is yet");

    proTools.sessionPath = "Media:Reel 1.ptx";
    workspace.activate(proToolsApp);
    advance(10);
    EXPECT_EQ(readyIn(), places.onHost("/Volumes/Media/Quillmar Proxies"));
    EXPECT_EQ(flow().proxyRevision(), 1);
    // Still one request: once the session's folder is known the finished proxy is copied there,
    // not made a second time.
    EXPECT_EQ(movies.requests.size(), 1U);
    EXPECT_EQ(logged("PRO TOOLS · didn't say where the session's file is (no such command)"), 1);
    EXPECT_TRUE(loggedInOrder({"PROXY · waits up to 20 s", "PROXY · making", "PROXY · copying", "PROXY · copied"}));
}

TEST_F(Proxies, AreCopiedOnlyBetweenSendsAndLetGoOfOutsideOurOwnFolder) {
    startFollowing();
    keepInChosenFolder();
    EXPECT_EQ(flow().proxyElsewhereNote(),
              "This movie's proxy is read from this Mac for now. It is copied to the folder "
              "you chose (Work) when no send is open.");
    // The end of the send allows the copy. The window still has a movie loaded, since the one it
    // played came from this Mac; after the next send, which plays from the chosen folder, it must
    // let go of the file.
    sendBack();
    EXPECT_EQ(readyIn(), chosen);
    EXPECT_TRUE(window.movie());

    send();
    EXPECT_EQ(window.movie()->parent(), chosen);
    sendBack();
    EXPECT_EQ(window.movie(), std::nullopt);
}

TEST_F(Proxies, AFolderThatCantBeWrittenIsSetAsideSaidOnceAndRetriedAfterTenMinutes) {
    files.unwritable[chosen] = posix::readOnlyVolume;
    keepInChosenFolder();
    switchOn();
    EXPECT_EQ(readyIn(), cache);
    EXPECT_EQ(flow().proxyPlaceNote(), "Proxies are kept on this Mac: that folder is on a drive that can't be written");
    send();
    advance(1);
    EXPECT_TRUE(placeBanner.isVisible());
    // Long enough for the first notice to go, so the second send shows whether it is repeated. It
    // must not be.
    advance(12);
    send();
    advance(1);
    EXPECT_FALSE(placeBanner.isVisible());
    sendBack();

    files.unwritable.clear();
    // Counting the advances above, 1 + 12 + 1 + 500 = 514 s have passed, so the folder is still
    // set aside. Another 100 s makes 614 s, beyond the ten minutes, and the next send tries it
    // again.
    advance(500);
    report(SendStarted{});
    EXPECT_EQ(readyIn(), cache);
    advance(100);
    report(SendStarted{});
    EXPECT_EQ(readyIn(), chosen);
    EXPECT_EQ(flow().proxyPlaceNote(), std::nullopt);
}

TEST_F(Proxies, AJobWithoutRoomInTheChosenFolderStartsAgainOnThisMac) {
    // Too little room in either place: the job fails in the chosen folder, is started once more on
    // this Mac, fails there too and then stops, which makes two jobs in all.
    files.free = 1'000'000'000;
    keepInChosenFolder();
    switchOn();
    EXPECT_TRUE(loggedInOrder({"PROXY · making " + chosen.string(), "PROXY · not made: not enough disk space",
                               "· error 28", "PROXY · making " + cache.string()}));
    EXPECT_EQ(logged("PROXY · making "), 2);
    EXPECT_THAT(flow().proxyLine(), StartsWith("Picture not prepared: not enough disk space"));
}

TEST_F(Proxies, AProxyShortOfItsMovieSaysWhatFellShortAndLeavesTheFolderInUse) {
    movies.add(scratch / "Media/Half.mov", {.seconds = 30});
    duringJob([&] {
        // Replaces the unfinished file with one that reads as a proxy of the 30 s movie. At 25
        // frames per second that holds 750 frames where the 60 s movie has 1,500. The folder isn't
        // at fault, so it stays in use and no second job follows.
        for (const std::string& name : files.names(chosen).value_or(std::vector<std::string>{}))
            if (ProxyCache::isPartial(name))
                scratch.write(chosen / name, "a proxy of Half.mov");
    });
    keepInChosenFolder();
    switchOn();
    EXPECT_EQ(flow().proxyLine(), "Picture not prepared: the finished proxy holds 750 of the movie's 1500 frames, "
                                  "over 0.000–30.000 s of 0.000–60.000 s");
    EXPECT_EQ(logged("PROXY · making "), 1);
    EXPECT_EQ(flow().proxyPlaceNote(), std::nullopt);
}

TEST_F(Proxies, AnotherMacsProxyBeingMadeInTheSameFolderStaysAndSoDoesTheFolder) {
    proTools.sessionPath = "Media:Reel 1.ptx";
    const std::pair<ProxyPlace, Path> cases[]{{ProxyPlace::session, places.onHost("/Volumes/Media/Quillmar Proxies")},
                                              {ProxyPlace::folder, chosen}};
    for (const auto& [place, folder] : cases) {
        SCOPED_TRACE(folder.string());
        // Its partial file is named as ours is, by another maker.
        Path othersPartial;
        duringJob([&, folder = folder] {
            for (const std::string& name : files.names(folder).value_or(std::vector<std::string>{}))
                if (ProxyCache::isPartial(name)) {
                    // Finds the part after the last hyphen, which tells makers apart, and puts
                    // another in its place: a name such as a-b-id.x becomes a-b-elsewhere.x. The
                    // file then looks like one that another Mac is still writing.
                    const std::size_t maker = name.rfind('-') + 1;
                    othersPartial = scratch.write(
                        folder / (name.substr(0, maker) + "elsewhere" + name.substr(name.find('.', maker))), "half");
                }
        });
        engine().update([&, place = place](AppSettings& settings) {
            settings.proxyPlace = place;
            settings.proxyFolder = chosen.parent().string();
        });
        switchOn();
        EXPECT_EQ(readyIn(), folder);
        // Tidying up after our own job must leave the other maker's unfinished file alone.
        EXPECT_TRUE(files.exists(othersPartial)) << othersPartial.string();
        EXPECT_EQ(flow().proxyPlaceNote(), std::nullopt);
        kill();
    }
}

TEST_F(Proxies, ADriveThatAnswersLateIsTakenBack) {
    switchOn();
    // Holding the work keeps the check of the chosen folder from answering within the 20 s limit.
    // When it is released, the late answer must still count and the folder come into use.
    scheduler.hold("", true);
    keepInChosenFolder();
    advance(20);
    EXPECT_THAT(flow().proxyPlaceNote(), Optional(HasSubstr("isn't answering")));
    scheduler.hold("", false);
    advance(0);
    EXPECT_EQ(readyIn(), chosen);
    EXPECT_EQ(logged("answered after the 20 s limit: it can be written"), 1);

    // The same for the test that a proxy there opens.
    scheduler.hold("", true);
    engine().tryProxyPlaceAgain();
    send();
    EXPECT_FALSE(window.isVisible());
    // Past the limit the picture is shown from this Mac. Once the held work is released, the
    // folder is taken back as the place of the ready proxy.
    advance(20.5);
    EXPECT_EQ(window.movie()->parent(), cache);
    scheduler.hold("", false);
    advance(0);
    EXPECT_EQ(readyIn(), chosen);
    EXPECT_TRUE(loggedInOrder({"can't be opened (error 60)", "opened after the 20 s limit"}));
}

TEST_F(Proxies, OneThatThePlayerCantOpenLeavesProToolsVideoShowing) {
    keepInChosenFolder();
    set(&AppSettings::placement, VideoPlacement::behind);
    startFollowing();
    // Refuses the folder only after the proxy is in use, then reports the failure as the player
    // would.
    files.unreadable[chosen] = posix::notPermitted;
    window.onLoadFailed(*window.movie(), "Operation not permitted");
    EXPECT_THAT(engine().lastNote(), Optional(StartsWith("Picture not shown: its proxy couldn't be opened. The next")));
    EXPECT_FALSE(window.isVisible());
    // Keeps the replacement from being found for three seconds. During that time the app has no
    // picture of its own, so Pro Tools' window must stay open.
    scheduler.hold("", true);
    advance(3);
    EXPECT_TRUE(videoWindowOpen());

    scheduler.hold("", false);
    advance(0.5);
    EXPECT_EQ(window.movie()->parent(), cache);
    EXPECT_THAT(window.shownTime(), Shows(5.5));
    EXPECT_THAT(engine().refusedPlaces(), ElementsAre(MovieAccess::Place::other));
}

TEST_F(Proxies, AreTidiedShownAndCleared) {
    const Path old = scratch.write(cache / "Old-0123456789abcdef-720p.mov", "old");
    const Path other = scratch.write(cache / "Other-0123456789abcdef-720p.mov", "other");
    // 31 days old, so starting up removes it. The other file keeps its date and remains, which
    // makes two proxies together with the new one.
    files.setModified(old, scheduler.now() - 31 * 86'400);
    startFollowing();
    EXPECT_FALSE(files.exists(old));
    EXPECT_EQ(flow().shelf.cacheLine(), "2 proxies · 0.0 GB");
    engine().showProxiesInFinder();
    EXPECT_THAT(opener.revealed, ElementsAre(*window.movie()));

    engine().clearProxies(true);
    EXPECT_TRUE(files.exists(other)) << "not during a send";
    // With false, the proxy in use is kept and the other one is removed, even during a send. With
    // true, nothing goes while a send is open.
    engine().clearProxies(false);
    EXPECT_EQ(flow().shelf.cacheLine(), "1 proxy · 0.0 GB");

    sendBack();
    engine().clearProxies(true);
    EXPECT_EQ(window.movie(), std::nullopt);
    advance(0);
    // Clearing removed the session's own proxy as well, so it is made again: the second request.
    EXPECT_EQ(movies.requests.size(), 2U);
}

} // namespace
} // namespace qm::testing
