#pragma once

#include "QMCore/support/Path.h"
#include "QMCore/support/Result.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qm::standin {

/// Writes the Avid Video Engine's log: a new file at each launch, and each line with the time of day. The engine
/// keeps up with everything unless it is told to fall behind.
class EngineLog {
public:
    /// On, it goes off by itself after half a second without a locate; stuck, it doesn't.
    enum class FastScrub { off, on, stuck };

    static Result<EngineLog> create(host::FileSystem& files, const host::Clock& clock, const Path& home);

    /// Empty for no video card.
    void setCard(std::string_view name);
    void setFastScrub(FastScrub state);
    void dropNext(std::int64_t locates) { toDrop = locates; }
    /// How long each locate keeps the engine busy.
    void setLag(double seconds) { lag = seconds; }

    /// Tells whether the locate is carried out.
    bool locate(std::int64_t frame);

private:
    EngineLog(std::unique_ptr<host::WritableFile> file, const host::Clock& clock);

    void line(Date date, std::string_view text);

    std::unique_ptr<host::WritableFile> file;
    const host::Clock& clock;
    FastScrub fastScrub = FastScrub::off;
    std::int64_t toDrop = 0;
    double lag = 0;
    std::optional<Date> lastAsked;
    Date busyUntil;
};

} // namespace qm::standin
