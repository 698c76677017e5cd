#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "standins/common/ProToolsSession.h"

#include <memory>
#include <string_view>

namespace qm::standin {

/// Writes Pro Tools' own log: a new file at each launch, and each line with the seconds since then.
class ProToolsLog {
public:
    static Result<ProToolsLog> create(host::FileSystem& files, const host::Clock& clock, const Path& home);

    void line(std::string_view text);

    void opened(const ProToolsSession& session);
    /// Tells of a new rate, of movies newly linked and of a changed video track.
    void changed(const ProToolsSession& before, const ProToolsSession& after);
    void closed(const ProToolsSession& session);
    void videoTrackDeleted();
    /// Loop playback sends a playlist of its own, which isn't the video track.
    void looped(const ProToolsSession& session);

private:
    ProToolsLog(std::unique_ptr<host::WritableFile> file, const host::Clock& clock);

    void rate(const ProToolsSession& session);
    void link(const ProToolsSession::Movie& movie, std::string_view sessionRate);
    void playlist(const ProToolsSession& session);

    std::unique_ptr<host::WritableFile> file;
    const host::Clock& clock;
    double launched;
};

} // namespace qm::standin
