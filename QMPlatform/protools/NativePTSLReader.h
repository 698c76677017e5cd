#pragma once

#include "QMCore/protools/PTSLRecords.h"
#include "QMCore/support/Json.h"
#include "QMHost/Clock.h"
#include "QMHost/TcpConnector.h"
#include "QMPlatform/protools/H2Connection.h"
#include "QMPlatform/protools/ProToolsReader.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// Speaks to Pro Tools' scripting service itself. It connects at the first call, registers and learns the version
/// once per connection, and sends no command that the guard keeps back.
class NativePTSLReader final : public ProToolsVideoReader {
public:
    struct Options {
        std::string host = "localhost";
        std::uint16_t port = 31416;
        /// For each command, in seconds.
        double timeout = 15;
        std::string company = "OakhurstLabs";
        std::string application = "Quillmar";
    };

    NativePTSLReader(host::TcpConnector& network, const host::Clock& clock, Options options);

    ProToolsResult<ProToolsSendRead> readSend() override;
    ProToolsResult<std::vector<MovieFile>> readMovies() override;
    ProToolsResult<std::optional<std::string>> readSessionRate() override;
    ProToolsResult<std::optional<std::string>> readSessionName() override;
    ProToolsResult<std::optional<std::string>> readSessionStart() override;
    ProToolsResult<std::optional<std::string>> readSessionPath() override;
    std::optional<std::string> moviesNote() const override;
    void shutdown() override;

    bool writesOn() const override;
    void setWritesOn(bool on) override;
    std::optional<PTSLVersion> lastVersion() const override;
    ProToolsResult<> updateVideo(std::int64_t microseconds) override;
    ProToolsResult<std::int64_t> readCursorSample() override;

private:
    /// Asked only once the connection stands, since a body's wording can depend on it.
    using Body = std::function<std::string_view()>;

    /// A failed attempt. A dropped connection is worth another, if it had merely gone stale.
    struct Failure {
        ProToolsReadError error;
        bool droppedConnection = false;
    };
    template <class T>
    using Attempt = Result<T, Failure>;

    ProToolsResult<Json> selection();
    ProToolsReadError explainSelectionFailure(ProToolsReadError error) const;
    ProToolsResult<std::optional<std::string>> sessionName();
    ProToolsResult<std::optional<std::string>> sessionRate();
    ProToolsResult<std::optional<std::string>> sessionStart();
    ProToolsResult<std::optional<std::string>> text(PTSLCommand command, std::string_view key);
    ProToolsResult<Json> movies();
    ProToolsResult<Json> moviesByPages();
    void noteMovies(std::optional<std::string> note);

    ProToolsResult<Json> callWorded(PTSLCommand command, std::string_view newer, std::string_view older);
    ProToolsResult<Json> call(PTSLCommand command, std::string_view body);
    ProToolsResult<Json> call(PTSLCommand command, const Body& body);
    Attempt<Json> callOnce(PTSLCommand command, const Body& body);
    Attempt<void> connect();
    Attempt<Json> exchange(const PTSLRequest& request);
    void close();

    host::TcpConnector& network;
    const host::Clock& clock;
    const Options options;

    /// Held for the whole of every operation, and guards the fields down to `flag`.
    std::mutex lock;
    std::optional<H2Connection> connection;
    std::string sessionID;
    /// Of the current connection.
    std::optional<PTSLVersion> proToolsVersion;
    bool olderWording = false;
    bool pagedMovies = false;

    /// Held briefly, never while taking `lock`, and guards the rest.
    mutable std::mutex flag;
    bool writesOn_ = false;
    std::optional<PTSLVersion> seenVersion;
    std::optional<std::string> moviesNote_;
};

} // namespace qm
