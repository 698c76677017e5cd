#pragma once

#include "QMCore/support/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm::testing {

struct ZipEntry {
    enum class Kind { file, program, link };

    std::string path;
    /// Of a link, where it leads.
    std::string contents = {};
    Kind kind = Kind::file;
};

/// A zip of exactly these entries, however ill-behaved they are.
std::string zipOf(const std::vector<ZipEntry>& entries);

/// A bundle of this build, whose program does nothing but write "relaunched" in the home folder.
std::vector<ZipEntry> bundleEntries(std::string_view build, std::string_view identifier = "com.oakhurstlabs.Quillmar");

/// Signs releases under a new key.
class Publisher {
public:
    Publisher();

    /// In base64.
    const std::string& publicKey() const { return publicKey_; }
    /// The feed's entry for an archive. Build 7 is version "1.7".
    Json release(std::string_view build, std::string_view url, std::string_view archive) const;
    static std::string feed(Json::Array releases);

private:
    std::string publicKey_;
    std::vector<unsigned char> secretKey;
};

} // namespace qm::testing
