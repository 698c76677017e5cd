#pragma once

#include "QMPlatform/proxies/ProxyServices.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace qm {

/// What one proxy job's maker, on its own thread, shares with the main queue: progress one way, stopping the other.
class ProxyJobControl : public std::enable_shared_from_this<ProxyJobControl> {
public:
    using OnProgress = std::function<void(std::optional<double>)>;

    /// `folder` is where the proxy is written; `onProgress` is called on the main queue.
    ProxyJobControl(ProxyServices services, Path folder, OnProgress onProgress)
        : services(std::move(services)), folder(std::move(folder)), onProgress(std::move(onProgress)) {}

    /// From the main queue. The process is ended when the job is to stop.
    void attach(std::shared_ptr<host::ChildProcess> maker) { process = std::move(maker); }
    void detach() { process = nullptr; }
    void stop();

    /// From the maker's thread. Passes on each new whole percent, and at every other one stops the job if the disk
    /// has dropped under the reserve.
    void report(std::optional<double> fraction);

    bool shouldStop() const { return stopRequested || lowOnRoom; }
    bool stoppedForRoom() const { return lowOnRoom; }

private:
    const ProxyServices services;
    const Path folder;
    const OnProgress onProgress;
    std::shared_ptr<host::ChildProcess> process;
    std::int64_t lastPercent = -1;
    std::atomic<bool> stopRequested = false;
    std::atomic<bool> lowOnRoom = false;
};

} // namespace qm
