#pragma once

#include "QMCore/support/Observers.h"
#include "QMHost/Clock.h"
#include "standins/common/Clip.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qm::standin {

/// Seconds from the start of a document.
struct TimeRange {
    double start = 0;
    double end = 0;

    double length() const { return end - start; }
    bool operator==(const TimeRange&) const = default;
};

/// One tab of the editor.
struct Document {
    std::string title;
    Clip clip;
    /// Its number in the send that brought it; absent for any other document.
    std::optional<std::int64_t> tab = std::nullopt;

    /// Given when it is opened, and never reused.
    std::int64_t id = 0;
    /// Where the playhead rests, or where playing began.
    double cursor = 0;
    std::optional<TimeRange> selection = std::nullopt;
    /// What the timeline shows.
    TimeRange view = {};
};

/// Where the playhead truly was at one moment.
struct Playhead {
    double seconds = 0;
    double uptime = 0;
    bool playing = false;
};

/// What every editor has: documents, one of them in front, and a transport that plays that one in real time.
/// Without a document, whatever concerns the one in front does nothing.
class Editor {
public:
    explicit Editor(const host::Clock& clock) : clock(clock) {}

    const std::vector<Document>& documents() const { return documents_; }
    /// Null when none is open. These pointers hold until a document is opened or closed.
    const Document* front() const;
    const Document* tab(std::int64_t number) const;
    /// The documents that a send brought.
    std::vector<Document> sentTabs() const;

    /// Adds it, in front, and gives its id.
    std::int64_t open(Document document);
    void close(const std::function<bool(const Document&)>& test);
    /// Stops playing.
    void show(std::int64_t id);
    /// An edit that changes a document's audio.
    void replaceAudio(std::int64_t id, const Clip& clip);

    Playhead playhead() const;
    /// Playing ends by itself at the end of the document; from there, it starts over.
    void play();
    void stop();
    /// Drops the selection. Playing goes on from the new place.
    void seek(double seconds);
    /// Between two times in either order. Unless it is playing, the playhead goes to the earlier one.
    void select(double from, double to);
    void setView(TimeRange view);

    /// Told of every change but the playhead's running.
    Subscription onChange(std::function<void()> observer) { return changed.add(std::move(observer)); }

private:
    void changeFront(const std::function<void(Document&)>& change);

    const host::Clock& clock;
    std::vector<Document> documents_;
    std::int64_t frontID = 0;
    std::int64_t nextID = 1;
    std::optional<double> playingSince;
    Observers<> changed;
};

} // namespace qm::standin
