#pragma once

#include "QMCore/support/Path.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/MovieProbe.h"
#include "QMHost/MovieTranscoder.h"
#include "QMHost/ProcessLauncher.h"
#include "QMHost/Scheduler.h"

namespace qm {

/// What proxies need of the host. Work sent to the background takes a copy.
struct ProxyServices {
    host::Scheduler& scheduler;
    host::Clock& clock;
    host::FileSystem& files;
    host::ProcessLauncher& launcher;
    host::MovieProbe& probe;
    host::MovieTranscoder& transcoder;
    /// The user's home folder.
    Path home;
    /// The application's bundle, which may hold an ffmpeg.
    Path bundle;
};

} // namespace qm
