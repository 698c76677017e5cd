#pragma once

#include "QMCore/protools/PTSLCommand.h"
#include "QMCore/protools/PTSLVersion.h"
#include "QMCore/protools/PTSLWireError.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// A scripting call is one request and one response, whose real content travels as JSON text.
namespace qm {

struct PTSLRequest {
    /// The newest version that we know.
    static constexpr PTSLVersion clientVersion{2026, 4, 0};

    PTSLCommand command = PTSLCommand::getPTSLVersion;
    /// Empty before the registration.
    std::string sessionID = {};
    PTSLVersion version = clientVersion;
    std::string bodyJSON = {};

    std::string encoded() const;

    bool operator==(const PTSLRequest&) const = default;
};

struct PTSLResponse {
    static constexpr std::int32_t completed = 3;
    /// By status number.
    static constexpr std::array<std::string_view, 8> statusNames{"Queued",
                                                                 "Pending",
                                                                 "InProgress",
                                                                 "Completed",
                                                                 "Failed",
                                                                 "WaitingForUserInput",
                                                                 "CompletedWithBadResponse",
                                                                 "FailedWithBadErrorResponse"};

    std::int32_t command = 0;
    std::int32_t status = 0;
    std::string bodyJSON = {};
    std::string errorJSON = {};
    PTSLVersion version = {};

    static WireResult<PTSLResponse> decode(std::string_view message);
    std::string encoded() const;
    /// The number itself for a status that has no name.
    std::string statusName() const;

    bool operator==(const PTSLResponse&) const = default;
};

} // namespace qm
