#include "tests/harness/EditorPeer.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "tests/harness/Stage.h"
#include "tests/support/Must.h"
#include "tests/support/Waiting.h"

namespace qm::testing {

namespace {

std::string words(const std::vector<Clip>& clips) {
    return join(mapped(clips, [](const Clip& clip) { return clip.word(); }), " ");
}

TopLeftPoint point(const std::string& reply) {
    const std::vector<double> values = numbersIn(reply);
    // at() makes a reply with too few numbers throw.
    return {values.at(0), values.at(1)};
}

} // namespace

EditorPeer::EditorPeer(Stage& stage, std::vector<std::string> arguments)
    : Peer(stage.start("editor", std::move(arguments))), stage(&stage) {}

void EditorPeer::offer(const std::vector<Clip>& clips) {
    tell("offer " + words(clips));
}

void EditorPeer::send(const std::vector<Clip>& clips) {
    tell("send " + words(clips));
}

void EditorPeer::sendBack(const std::vector<std::int64_t>& tabs) {
    tell("send-back " + join(mapped(tabs, [](std::int64_t tab) { return std::to_string(tab); }), " "));
}

void EditorPeer::resize(std::int64_t tab, std::int64_t frames, std::int64_t leadingSilence) {
    tell("resize", tab, frames, leadingSilence);
}

TruePlayhead EditorPeer::playhead() {
    // The reply holds seconds, uptime, playing and tab. "2.5 100 1 3" is tab 3 playing at 2.5 s,
    // so at(101) gives 3.5. A tab of 0 or less means that no send brought the document.
    const std::vector<double> values = numbersIn(tell("playhead"));
    const std::int64_t tab = roundedInt(values.at(3));
    return {values.at(0), values.at(1), values.at(2) != 0, tab > 0 ? std::optional(tab) : std::nullopt};
}

std::optional<std::pair<double, double>> EditorPeer::selection() {
    const std::vector<double> values = numbersIn(tell("selection"));
    // A reply without numbers means that nothing is selected.
    return values.empty() ? std::nullopt : std::optional(std::pair(values.at(0), values.at(1)));
}

void EditorPeer::activate() {
    stage->user().activate(stage->screen().waitForWindow({.owner = pid()}).number);
}

void EditorPeer::place(TopLeftRect frame) {
    tell("place", roundedInt(frame.x), roundedInt(frame.y), roundedInt(frame.width), roundedInt(frame.height));
    // The screen and the editor's own layout can catch up at different times, so both must agree.
    // The command sends rounded numbers but the comparison takes `frame` as given, so it should
    // hold whole numbers.
    const auto isThere = [&] {
        const TopLeftRect timeline = frameOf("timeline");
        const auto window = stage->screen().window({.owner = pid()});
        return window && window->content == frame && timeline.x == frame.x && timeline.width == frame.width;
    };
    if (!eventually(isThere))
        throw std::runtime_error("the editor's window didn't get to its place");
}

TopLeftPoint EditorPeer::waveformPoint(double seconds) {
    return point(tell("point", seconds));
}

TopLeftPoint EditorPeer::rulerPoint(double seconds) {
    // The extra argument asks for the ruler instead of the waveform.
    return point(tell("point", seconds, true));
}

TopLeftRect EditorPeer::frameOf(std::string_view control) {
    const std::vector<double> values = numbersIn(tell("frame", control));
    return {values.at(0), values.at(1), values.at(2), values.at(3)};
}

} // namespace qm::testing
