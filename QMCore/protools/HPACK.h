#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

/// Header blocks without any compression state. Nothing decodes one: a call's status comes in its response record.
namespace qm::HPACK {

/// Every name and value as a plain literal that is not indexed.
std::string encode(const std::vector<std::pair<std::string_view, std::string_view>>& headers);
/// The headers of one scripting call to `authority`, which is "host:port".
std::string ptslRequest(std::string_view authority);

} // namespace qm::HPACK
