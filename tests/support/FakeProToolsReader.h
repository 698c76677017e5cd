#pragma once

#include "QMPlatform/protools/ProToolsReader.h"

#include <atomic>
#include <mutex>

namespace qm::testing {

/// Answers from a session set by hand. Only its video side may be used from another thread.
class FakeProToolsReader final : public ProToolsVideoReader {
public:
    using Text = ProToolsResult<std::optional<std::string>>;

    ProToolsSendRead session;
    Text sessionPath = std::nullopt;
    /// While set, every read fails with these words.
    std::optional<std::string> failure;
    /// At first too old for its video to be driven.
    std::optional<PTSLVersion> version = PTSLVersion{2024, 10, 0};
    std::int64_t cursorSample = 0;

    int sendReads = 0;
    int movieReads = 0;
    int shutdowns = 0;

    /// The microseconds of every video update that was let through.
    std::vector<std::int64_t> videoUpdates() const {
        const std::lock_guard lock(mutex);
        return updates;
    }

    ProToolsResult<ProToolsSendRead> readSend() override {
        ++sendReads;
        return answer(session);
    }
    ProToolsResult<std::vector<MovieFile>> readMovies() override {
        ++movieReads;
        return answer(session.movies);
    }
    Text readSessionRate() override { return answer(session.tcRate); }
    Text readSessionName() override { return answer(session.session); }
    Text readSessionStart() override { return answer(session.sessionStart); }
    Text readSessionPath() override { return sessionPath; }
    void shutdown() override { ++shutdowns; }

    bool writesOn() const override { return writes; }
    void setWritesOn(bool on) override { writes = on; }
    std::optional<PTSLVersion> lastVersion() const override { return version; }
    ProToolsResult<> updateVideo(std::int64_t microseconds) override {
        if (!writes)
            return fail("writes are off");
        const std::lock_guard lock(mutex);
        updates.push_back(microseconds);
        return {};
    }
    ProToolsResult<std::int64_t> readCursorSample() override { return answer(cursorSample); }

private:
    template <class T>
    ProToolsResult<T> answer(const T& value) const {
        if (failure)
            return fail(*failure);
        return value;
    }

    std::atomic<bool> writes = false;
    mutable std::mutex mutex;
    std::vector<std::int64_t> updates;
};

} // namespace qm::testing
