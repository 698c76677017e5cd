#pragma once

#include "QMHost/linux/InotifyFolderWatcher.h"
#include "QMHost/linux/ProcSystemInfo.h"
#include "QMHost/linux/ThreadSetup.h"
#include "QMHost/portable/PosixFileSystem.h"
#include "QMHost/portable/PosixProcessLauncher.h"
#include "QMHost/portable/QtScheduler.h"
#include "QMHost/portable/SystemClock.h"
#include "tests/support/TestApplication.h"

namespace qm::testing {

/// Real time, threads, files and processes. Declare it before what uses it: it waits for the workers as it goes.
struct RealHost {
    TestApplication application;
    host::SystemClock clock;
    host::PosixFileSystem files;
    host::PosixProcessLauncher processes;
    host::ProcSystemInfo system;
    host::InotifyFolderWatcher folders;
    host::QtScheduler scheduler{clock, host::setUpThread};
};

} // namespace qm::testing
