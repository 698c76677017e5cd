/*
 * Keeps the open documents and a transport that plays the front one against the clock. No timer
 * moves the playhead: playhead() works it out from the front document's cursor and the time
 * playing began. Methods that change the transport therefore take playhead() first and then store
 * a new cursor and starting time together through changeFront(). Changing which document is in
 * front stops playing first, as the starting time belongs to the editor and not to a document.
 */
#include "standins/editor/Editor.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <cmath>

namespace qm::standin {

namespace {

constexpr double narrowestView = 0.05;

// Keeps the time within the clip and rounds it to a whole sample: at 48000 Hz, 0.50001 s is sample
// 24000.48, which becomes 24000, or 0.5 s.
double nearestSample(const Clip& clip, double seconds) {
    const auto rate = static_cast<double>(clip.sampleRate);
    return std::round(clamped(seconds, 0, clip.seconds()) * rate) / rate;
}

auto hasID(std::int64_t id) {
    return [id](const Document& document) { return document.id == id; };
}

} // namespace

// Ids start at 1, so the initial frontID of 0 matches no document.
const Document* Editor::front() const {
    return firstWhere(documents_, hasID(frontID));
}

const Document* Editor::tab(std::int64_t number) const {
    return firstWhere(documents_, [&](const Document& document) { return document.tab == number; });
}

std::vector<Document> Editor::sentTabs() const {
    return filtered(documents_, [](const Document& document) { return document.tab.has_value(); });
}

std::int64_t Editor::open(Document document) {
    const std::int64_t id = nextID++;
    document.id = id;
    document.view = {0, document.clip.seconds()};
    documents_.push_back(std::move(document));
    show(id);
    return id;
}

// Stopping comes first, while the front document is still there to take the cursor. If the front
// one is closed, the last in the list follows it. With none left, frontID keeps its old value,
// which matches nothing since ids aren't reused.
void Editor::close(const std::function<bool(const Document&)>& test) {
    stop();
    std::erase_if(documents_, test);
    if (!front() && !documents_.empty())
        frontID = documents_.back().id;
    changed.notify();
}

// stop() must run before frontID changes, or the playhead would be stored in the wrong document.
void Editor::show(std::int64_t id) {
    stop();
    frontID = id;
    changed.notify();
}

// Playing stops even if another document is the one in front. A cursor beyond the new end moves to
// it: 8 s becomes 5 s in a clip of 5 s.
void Editor::replaceAudio(std::int64_t id, const Clip& clip) {
    stop();
    if (Document* document = firstWhere(documents_, hasID(id))) {
        document->clip = clip;
        document->cursor = nearestSample(clip, document->cursor);
        document->selection.reset();
        document->view = {0, clip.seconds()};
    }
    changed.notify();
}

// With the cursor at 2 and playing since 100, an uptime of 103.5 gives 5.5 s. In a clip of 4 s it
// gives 4 s and no longer playing, although playingSince stays set until the next transport call.
Playhead Editor::playhead() const {
    const double now = clock.uptime();
    const Document* document = front();
    if (!document || !playingSince)
        return {.seconds = document ? document->cursor : 0, .uptime = now};
    const double reached = document->cursor + (now - *playingSince);
    const double end = document->clip.seconds();
    return {.seconds = std::min(reached, end), .uptime = now, .playing = reached < end};
}

// Calling it while playing changes nothing audible: cursor and starting time both move to the
// present.
void Editor::play() {
    const Playhead now = playhead();
    changeFront([&](Document& document) {
        document.cursor = now.seconds < document.clip.seconds() ? now.seconds : 0;
        playingSince = now.uptime;
    });
}

void Editor::stop() {
    const Playhead now = playhead();
    changeFront([&](Document& document) {
        document.cursor = nearestSample(document.clip, now.seconds);
        playingSince.reset();
    });
}

// If playing has already run into the end, it counts as stopped and doesn't resume.
void Editor::seek(double seconds) {
    const Playhead now = playhead();
    changeFront([&](Document& document) {
        document.cursor = nearestSample(document.clip, seconds);
        document.selection.reset();
        playingSince = now.playing ? std::optional(now.uptime) : std::nullopt;
    });
}

void Editor::select(double from, double to) {
    const bool playing = playhead().playing;
    changeFront([&](Document& document) {
        document.selection = {nearestSample(document.clip, std::min(from, to)),
                              nearestSample(document.clip, std::max(from, to))};
        // While playing, the cursor marks where playing began, so moving it would make the
        // playhead jump.
        if (playing)
            return;
        document.cursor = document.selection->start;
        playingSince.reset();
    });
}

void Editor::setView(TimeRange view) {
    changeFront([&](Document& document) {
        // The length is settled first, as it limits how late the view may start: in a clip of 10
        // s, a view from 8 to 12 keeps its 4 s and becomes 6 to 10.
        const double length = clamped(view.length(), narrowestView, document.clip.seconds());
        const double start = clamped(view.start, 0, document.clip.seconds() - length);
        document.view = {start, start + length};
    });
}

// Without a front document, neither the change nor the observers are called.
void Editor::changeFront(const std::function<void(Document&)>& change) {
    if (Document* document = firstWhere(documents_, hasID(frontID))) {
        change(*document);
        changed.notify();
    }
}

} // namespace qm::standin
