/*
 * Looks into a transfer folder in steps of rising cost: names, then attributes, then the first
 * bytes, then the WAV header and, if asked for, the silence at the start. Files may vanish or
 * still be growing meanwhile, so what can't be read is left out or absent rather than an error.
 */
#include "QMPlatform/model/TransferFolder.h"

#include "QMCore/model/WAVInfo.h"
#include "QMCore/support/Posix.h"
#include "QMPlatform/model/FileByteSource.h"

namespace qm::TransferFolder {

namespace {

constexpr std::size_t headSize = 4;
constexpr std::int64_t silenceScanLimit = std::int64_t{64} * 1024 * 1024;

} // namespace

Listing list(const host::FileSystem& files, const Path& folder, const std::function<bool(const std::string&)>& wanted) {
    const auto names = files.names(folder);
    // Only the system's "not permitted" counts as a refusal; a missing folder, say, gives a plain
    // empty listing.
    if (!names)
        return {.refused = names.error().posix == posix::notPermitted};
    Listing listing;
    for (const std::string& name : *names)
        if (auto found = wanted(name) ? entry(files, folder / name) : std::nullopt)
            listing.entries.push_back(std::move(*found));
    return listing;
}

std::optional<ConnectEntry> entry(const host::FileSystem& files, const Path& file) {
    const auto attributes = files.attributes(file);
    if (!attributes || !attributes->isFile())
        return std::nullopt;
    return ConnectEntry{.name = file.name(), .size = attributes->size, .modified = attributes->modified.since1970};
}

std::optional<std::string> head(const host::FileSystem& files, const Path& file) {
    const auto opened = files.openForReading(file);
    const auto bytes = opened ? toOptional((*opened)->read(0, headSize)) : std::nullopt;
    return bytes && bytes->size() == headSize ? bytes : std::nullopt;
}

std::optional<TabAudio> audio(const host::FileSystem& files, const Path& file, std::int64_t tab,
                              LeadingSilence silence) {
    const auto source = FileByteSource::open(file, files);
    if (!source)
        return std::nullopt;
    const auto info = WAVInfo::parse(*source);
    if (!info)
        return std::nullopt;
    TabAudio facts{.tab = tab,
                   .frames = info->frames(),
                   .sampleRate = info->sampleRate,
                   .stamp = info->timeReference,
                   .channels = info->channels};
    // The measurement reads on into the audio, up to the limit, so it is made only on request. If
    // it fails, the other facts are still returned.
    if (silence == LeadingSilence::measure)
        facts.leadingSilence = toOptional(WAVInfo::leadingSilenceFrames(*source, *info, silenceScanLimit));
    return facts;
}

} // namespace qm::TransferFolder
