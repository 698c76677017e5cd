/*
 * Splits a transfer file's name into host, tab and kind, and puts it together again. Parsing and
 * writing share the marker and the kind's raw value, so a change to either applies to both
 * directions.
 */
#include "QMCore/rx/ConnectFileName.h"

#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm {

namespace {

constexpr std::string_view marker = " [rx-connect] ";

std::optional<ConnectFileName> parseStem(std::string_view stem, ConnectFileName::Kind kind) {
    // The search runs from the end because the host may hold the marker itself: "A [rx-connect] 1
    // [rx-connect] 2 captured.wav" is tab 2 of the host "A [rx-connect] 1".
    const std::size_t at = stem.rfind(marker);
    if (at == std::string_view::npos)
        return std::nullopt;
    const auto tab = parseInt(stem.substr(at + marker.size()));
    // Tabs count from 1, so zero, a negative number or text that isn't a number makes this no
    // transfer file.
    if (!tab || *tab < 1)
        return std::nullopt;
    return ConnectFileName{std::string(stem.substr(0, at)), *tab, kind};
}

} // namespace

std::string_view rawValue(ConnectFileName::Kind kind) {
    return kind == ConnectFileName::Kind::captured ? "captured" : "ready";
}

std::optional<ConnectFileName> ConnectFileName::parse(std::string_view fileName) {
    for (const Kind kind : {Kind::captured, Kind::ready}) {
        const std::string ending = fmt::format(" {}.wav", rawValue(kind));
        if (fileName.ends_with(ending))
            return parseStem(fileName.substr(0, fileName.size() - ending.size()), kind);
    }
    return std::nullopt;
}

std::string ConnectFileName::fileName() const {
    return fmt::format("{}{}{} {}.wav", host, marker, tab, rawValue(kind));
}

std::string ConnectFileName::counterpart() const {
    return ConnectFileName{host, tab, kind == Kind::captured ? Kind::ready : Kind::captured}.fileName();
}

} // namespace qm
