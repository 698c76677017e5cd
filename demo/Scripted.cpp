/*
 * Plays a whole send without a person: it sends, seeks, changes tab, plays and sends back, and at
 * each stop of the playhead compares the frame on the screen with the expected one. run holds the
 * order, and its steps rely on the state that earlier ones left in the shared studio. A check that
 * fails in require leaves a last screenshot and throws, which ends the run.
 */
#include "demo/Scripted.h"

#include "demo/Scene.h"
#include "tests/support/Waiting.h"

#include <fmt/core.h>

#include <stdexcept>

namespace qm::demo {
namespace {

class ScriptedSend {
public:
    explicit ScriptedSend(const std::string& editor) : scene(editor, testing::StageOptions::Display::own) {}

    void run() {
        studio.controls.statusItem();
        step("watching", "Quillmar watches for a send");
        send();
        step("sent", fmt::format("Two clips are sent: frame {}", park(4.5)));
        step("handle", fmt::format("In the first clip's handle: frame {}", park(1)));
        studio.editor.showTab(2);
        step("second-tab", fmt::format("In the second tab: frame {}", park(3)));
        step("played", fmt::format("After playing: frame {}", play()));
        sendBack();
        step("sent-back", "Sent back: Pro Tools has its video window again");
        require(studio.app.quit().succeeded(), "Quillmar didn't quit cleanly");
        fmt::print("\nQuillmar's log:\n{}\nThe screenshots are in {}\n", studio.app.log(), screenshots.string());
    }

private:
    void send() {
        studio.editor.activate();
        press("send");
        studio.app.waitForLog(" → tab 1");
    }

    /// Gives the frame on the screen, which must be the playhead's.
    std::int64_t park(double seconds) {
        const std::optional<std::int64_t> shown = studio.frameAfterSeek(seconds);
        const std::int64_t wanted = studio.expectedFrame();
        // With no frame on the screen, shown is empty and equals no number, so that fails here
        // too.
        require(shown == wanted, fmt::format("the playhead is on frame {}, but the screen shows {}", wanted,
                                             shown ? fmt::format("frame {}", *shown) : "none"));
        return wanted;
    }

    std::int64_t play() {
        // Scene's movie runs at 25 frames a second, so 25 more frames are one second of playing.
        const std::int64_t aSecondOn = studio.expectedFrame() + 25;
        press("play");
        require(testing::eventually([&] { return studio.frameOnScreen() >= aSecondOn; }), "the picture doesn't play");
        studio.editor.stop();
        // The seek goes back 0.1 seconds, two and a half frames, from where playing stopped, and
        // park then checks the still picture.
        return park(studio.editor.playhead().seconds - 0.1);
    }

    void sendBack() {
        press("send-back");
        studio.app.waitForLog("SEND-BACK · ");
        studio.waitForNoPicture();
        require(testing::eventually([&] { return studio.proTools.videoWindowIsOpen(); }),
                "Pro Tools' video window stays closed");
    }

    void press(std::string_view button) {
        const TopLeftRect frame = studio.editor.frameOf(button);
        studio.stage.user().click({frame.midX(), frame.midY()});
    }

    void step(std::string_view name, std::string_view text) {
        // The picture's label and the other windows are drawn a little after the frame.
        testing::letTimePass(0.5);
        studio.stage.screen().save(screenshots / fmt::format("{}-{}.png", ++steps, name));
        fmt::print(stderr, "{}. {}\n", steps, text);
    }

    void require(bool holds, const std::string& otherwise) {
        if (holds)
            return;
        // The screenshot must come before the throw, which unwinds this object and the scene with
        // it. steps rises before its use, so a check that fails after step 2 is saved as
        // 3-failed.png.
        step("failed", "Failed");
        throw std::runtime_error(otherwise);
    }

    Scene scene;
    // Bound to a part of scene, so scene must stay declared above it.
    testing::Studio& studio = scene.studio;
    const Path screenshots = testing::Stage::programs().parent() / "demo";
    int steps = 0;
};

} // namespace

void runScripted(const std::string& editor) {
    ScriptedSend(editor).run();
}

} // namespace qm::demo
