/*
 * Gathers the system services in one struct of references, so that they can be handed on together.
 * FollowEngine passes it whole into its EngineContext, which derives from it, and picks single
 * services out of it for parts that need fewer.
 */
#pragma once

#include "QMCore/support/UserDefaults.h"
#include "QMHost/AccessibilityService.h"
#include "QMHost/Bundle.h"
#include "QMHost/Clock.h"
#include "QMHost/Desktop.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Input.h"
#include "QMHost/Midi.h"
#include "QMHost/MovieProbe.h"
#include "QMHost/MovieTranscoder.h"
#include "QMHost/Opener.h"
#include "QMHost/Places.h"
#include "QMHost/ProcessActivities.h"
#include "QMHost/ProcessLauncher.h"
#include "QMHost/Scheduler.h"
#include "QMHost/SystemInfo.h"
#include "QMHost/Workspace.h"

namespace qm {

/// The operating system as the engine uses it. All of it lives as long as the process.
struct EngineHost {
    // References can't be left unset or pointed elsewhere later, and a copy of the struct refers
    // to the same services.
    host::Scheduler& scheduler;
    host::Clock& clock;
    host::FileSystem& files;
    UserDefaults& defaults;
    host::Workspace& workspace;
    host::Desktop& desktop;
    host::Input& input;
    host::AccessibilityService& accessibility;
    host::SystemInfo& system;
    host::Opener& opener;
    host::ProcessLauncher& launcher;
    host::MovieProbe& probe;
    host::MovieTranscoder& transcoder;
    host::MidiSystem& midi;
    host::ProcessActivities& activities;
    const host::Places& places;
    /// Our own.
    const host::Bundle& bundle;
};

} // namespace qm
