#include "QMHost/linux/ProcSystemInfo.h"

#include "QMCore/support/Numbers.h"
#include "QMCore/support/Text.h"
#include "QMHost/portable/SystemClock.h"

#include <QString>
#include <QSysInfo>

#include <fmt/core.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace qm::host {
namespace {

namespace fs = std::filesystem;

/// What follows the key on the first line that begins with it, without the separator, blanks and quotes.
std::string field(const std::string& file, std::string_view key) {
    std::ifstream stream(file);
    for (std::string line; std::getline(stream, line);) {
        if (!line.starts_with(key))
            continue;
        const std::size_t begin = line.find_first_not_of(" \t:=\"", key.size());
        return begin == std::string::npos ? "" : withoutSuffix(trimSpaces(line.substr(begin)), "\"");
    }
    return "";
}

std::uint64_t bytesIn(const std::string& file, std::string_view key) {
    return static_cast<std::uint64_t>(parseInt(withoutSuffix(field(file, key), " kB")).value_or(0)) * 1024;
}

std::string linkTarget(const fs::path& link) {
    std::error_code ignored;
    return withoutSuffix(fs::read_symlink(link, ignored).string(), " (deleted)");
}

} // namespace

MachineFacts ProcSystemInfo::machine() const {
    return {.systemName = field("/etc/os-release", "NAME="),
            .systemVersion = field("/etc/os-release", "VERSION_ID="),
            .model = field("/sys/devices/virtual/dmi/id/product_name", ""),
            .processor = field("/proc/cpuinfo", "model name"),
            .architecture = QSysInfo::buildCpuArchitecture().toStdString(),
            .translated = QSysInfo::buildCpuArchitecture() != QSysInfo::currentCpuArchitecture(),
            .cores = static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)),
            .memoryBytes = bytesIn("/proc/meminfo", "MemTotal"),
            .systemBuild = QSysInfo::kernelVersion().toStdString()};
}

ProcessID ProcSystemInfo::ownProcess() const {
    return getpid();
}

Path ProcSystemInfo::ownExecutable() const {
    return Path(linkTarget("/proc/self/exe"));
}

double ProcSystemInfo::ownCpuSeconds() const {
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return toSeconds(used);
}

std::optional<std::uint64_t> ProcSystemInfo::footprint(ProcessID process) const {
    // Like macOS's footprint, this leaves out pages of mapped files, which the system can drop at any time.
    const std::string status = fmt::format("/proc/{}/status", process);
    const std::uint64_t bytes = bytesIn(status, "RssAnon") + bytesIn(status, "RssShmem") + bytesIn(status, "VmSwap");
    return bytes > 0 ? std::optional(bytes) : std::nullopt;
}

std::vector<OpenFile> ProcSystemInfo::openFiles(ProcessID process) const {
    std::vector<OpenFile> found;
    std::error_code error;
    const std::string folder = fmt::format("/proc/{}", process);
    for (fs::directory_iterator entry(folder + "/fd", error), end; !error && entry != end; entry.increment(error)) {
        // Sockets and pipes have no path.
        const Path path(linkTarget(entry->path()));
        if (!path.isAbsolute())
            continue;
        if (const auto offset = parseInt(field(folder + "/fdinfo/" + entry->path().filename().string(), "pos")))
            found.push_back({path, *offset});
    }
    return found;
}

} // namespace qm::host
