#include "demo/ByHand.h"

#include "demo/Scene.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>

#include <stdexcept>

namespace qm::demo {
namespace {

constexpr const char* instructions = R"(
Quillmar is watching: its icon is in the tray, or at the top right of the screen.

  1. In Pro Tools, click a clip or drag across several. Two are selected already.
  2. In the editor, press Send. The picture takes the place of Pro Tools' video window.
  3. Click the waveform, drag in the ruler, change tabs, or press Space to play (there is no sound).
     The picture stays on the playhead's frame; its border is green in the clip and red in the handles.
  4. Press Send Back, and Pro Tools has its window again. Repeat as you like.

Quillmar's log: {}
Ctrl-C, or Quit in Quillmar's menu, ends the demo and removes all its files.
)";

/// Well within the time that a hand takes from Pro Tools to the Send button.
constexpr double selectionInterval = 0.05;

} // namespace

// Ctrl-C needs no handler: the stage is swept away however this process ends.
void runByHand(const std::string& editor) {
    Scene scene(editor, testing::StageOptions::Display::users);
    testing::QuillmarApp& app = scene.studio.app;
    fmt::print(stderr, instructions, testing::QuillmarApp::logFile(scene.studio.stage.home()).string());
    while (app.isRunning()) {
        scene.offerSelection();
        testing::letTimePass(selectionInterval);
    }
    if (!app.waitForExit().succeeded())
        throw std::runtime_error("Quillmar ended unexpectedly");
}

} // namespace qm::demo
