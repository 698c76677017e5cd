#pragma once

#include "QMCore/protools/PTSLVersion.h"
#include "QMCore/session/MovieFile.h"
#include "QMCore/session/ProToolsSendRead.h"
#include "QMCore/support/Result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qm {

/// Any other failure converts to one, so `return fail("…")` serves where nothing was refused.
struct ProToolsReadError : Error {
    ProToolsReadError(Error error, bool refused = false) : Error(std::move(error)), refused(refused) {}

    /// Pro Tools answered that it didn't complete the command, or the guard kept the command back.
    bool refused;
};

template <class T = void>
using ProToolsResult = Result<T, ProToolsReadError>;

/// Everything that we ask of Pro Tools' scripting service. Any thread may use it; a call blocks until Pro Tools has
/// answered, its time is up or the connection has failed.
class ProToolsReader {
public:
    virtual ~ProToolsReader() = default;

    virtual ProToolsResult<ProToolsSendRead> readSend() = 0;
    virtual ProToolsResult<std::vector<MovieFile>> readMovies() = 0;
    /// The scripting service's name for the timecode rate.
    virtual ProToolsResult<std::optional<std::string>> readSessionRate() { return std::nullopt; }
    virtual ProToolsResult<std::optional<std::string>> readSessionName() { return std::nullopt; }
    /// As timecode text.
    virtual ProToolsResult<std::optional<std::string>> readSessionStart() { return std::nullopt; }
    virtual ProToolsResult<std::optional<std::string>> readSessionPath() { return std::nullopt; }
    /// How the last movie list was read, when that was out of the ordinary. Never waits for a call.
    virtual std::optional<std::string> moviesNote() const { return std::nullopt; }
    /// Lets go of Pro Tools once a running call has ended. The next call starts afresh.
    virtual void shutdown() = 0;
};

/// A reader that can also move Pro Tools' own video. `std::dynamic_pointer_cast` tells whether a reader is one.
class ProToolsVideoReader : public ProToolsReader {
public:
    /// updateVideo() is refused unless writes are on. These three never wait for a call.
    virtual bool writesOn() const = 0;
    virtual void setWritesOn(bool on) = 0;
    /// The last version that any connection reported.
    virtual std::optional<PTSLVersion> lastVersion() const = 0;

    virtual ProToolsResult<> updateVideo(std::int64_t microseconds) = 0;
    /// The start of the timeline selection.
    virtual ProToolsResult<std::int64_t> readCursorSample() = 0;
};

} // namespace qm
