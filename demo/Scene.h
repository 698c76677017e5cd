#pragma once

#include "tests/harness/Studio.h"

#include <string>

namespace qm::demo {

/// A small session in the stand-in Pro Tools, an editor below it, and Quillmar watching with its proxy made.
class Scene {
public:
    /// `editor` is the stand-in editor's name for itself.
    Scene(const std::string& editor, testing::StageOptions::Display display);

    testing::Studio studio;

    /// Makes the editor's Send button bring what is selected in Pro Tools now, as its plug-in would.
    void offerSelection();

private:
    void openSession();
    void arrangeWindows();
};

} // namespace qm::demo
