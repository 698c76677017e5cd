#pragma once

#include "QMHost/linux/DesktopServices.h"
#include "tests/harness/QuillmarApp.h"
#include "tests/support/Must.h"
#include "tests/support/RealHost.h"

namespace qm::testing {

/// A stage with this process in Quillmar's place, and every real service on it: for scenarios that drive readers or
/// windows in-process.
struct StagedHost {
    Stage stage{{.display = StageOptions::Display::withThisProcess}};
    RealHost real;
    std::unique_ptr<host::DesktopServices> services =
        must(host::DesktopServices::open({stage.places(), real.clock, real.files, real.scheduler.main()},
                                         {.bundleID = std::string(QuillmarApp::bundleID), .name = "Quillmar"}));
    host::Workspace& workspace = services->workspace;
    host::AccessibilityService& accessibility = services->accessibility;
    host::Desktop& desktop = services->desktop;
    host::Input& input = services->input;
};

} // namespace qm::testing
