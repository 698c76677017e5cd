#pragma once

#include "QMCore/protools/ProToolsTraceReader.h"
#include "QMCore/support/Path.h"
#include "QMHost/FileSystem.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace qm {

/// Keeps a reader up to date with Pro Tools' current log. Belongs to one queue, and holds no file between looks.
class ProToolsTraceWatcher {
public:
    /// Reads nothing yet.
    ProToolsTraceWatcher(const host::FileSystem& files, Path folder);

    /// The log to follow: Pro Tools' log names begin with their date, so the greatest is the newest.
    static std::optional<Path> newest(const Path& folder, const host::FileSystem& files);
    /// All of them, the newest first.
    static std::vector<Path> logs(const Path& folder, const host::FileSystem& files);

    /// Reads the lines completed since the last look, starting over with a newer or a shortened log.
    ProToolsTraceReader look();

    const Path& folder() const { return folder_; }
    const ProToolsTraceReader& reader() const { return reader_; }

private:
    void startOver();
    void readLines(const host::ReadableFile& log, std::int64_t size);

    const host::FileSystem& files;
    Path folder_;
    std::optional<Path> file;
    /// The reader has been fed exactly the bytes before it, which are whole lines.
    std::int64_t offset = 0;
    ProToolsTraceReader reader_;
};

} // namespace qm
