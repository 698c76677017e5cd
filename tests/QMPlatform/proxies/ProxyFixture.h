#pragma once

#include "QMHost/manual/ManualScheduler.h"
#include "QMPlatform/proxies/ProxyManager.h"
#include "tests/support/FakeMovies.h"
#include "tests/support/FaultyFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestLauncher.h"
#include "tests/support/Waiting.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

namespace qm::testing {

/// A proxy store on simulated time, with real files and child processes.
class ProxyFixture : public ::testing::Test {
protected:
    using Names = std::vector<std::string>;

    ProxyFixture() {
        files.unreachable = {{Path("/opt/homebrew"), posix::noSuchFile}, {Path("/usr/local"), posix::noSuchFile}};
        scratch.makeFolder("Show");
    }

    ProxyServices services() {
        return {scheduler, scheduler, files, launcher, movies, movies, scratch / "home", scratch / "Quillmar.app"};
    }
    ProxyPlan plan(std::int64_t height = 720) const { return store.plan(movie, height, "01:00:00:00").value(); }
    /// What this store's job or copy writes first.
    Path ownPartial(std::int64_t height = 720) const { return plan(height).madeBy(thisMac).partial; }
    Names namesIn(const Path& folder) const { return files.names(folder).value_or(Names{}); }

    /// Puts a shell script in the place of the bundle's ffmpeg. `$out` is its last argument; a whole proxy there begins
    /// with the text "a proxy".
    void installFFmpeg(const std::string& script) {
        const Path program = scratch.write(store.bundledFFmpeg(), "#!/bin/sh\nfor out do :; done\n" + script + "\n");
        ASSERT_EQ(chmod(program.c_str(), 0755), 0);
    }

    /// Runs the queues until the condition holds, which may take a child process some real time.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition) {
        return eventually([&] {
            scheduler.runUntilIdle();
            return condition();
        });
    }

    ScratchFolder scratch;
    FaultyFiles files;
    host::ManualScheduler scheduler;
    FakeMovies movies{files};
    TestLauncher launcher;
    const Path cache = ProxyManager::defaultCacheFolder(scratch / "home");
    const Path beside = scratch / "Show/Quillmar Proxies";
    const Path movie = movies.add(scratch / "Media/Reel 1.mov");
    static constexpr const char* thisMac = "here";
    ProxyManager store{services(), cache, thisMac};
};

} // namespace qm::testing
