/*
 * Keeps zero-filled files of the right size for the open documents, and moves real read positions
 * through them. openLink() has to come before receive(), which reads its message through the
 * stream opened there. store() records each document's files and length in the map that keepUp()
 * compares with the open documents and play() reads from.
 */
#include "standins/editor/acoustica/AcousticaFolder.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"

#include <fmt/core.h>

namespace qm::standin {

namespace {

// For one channel, so a stereo frame takes 8.
constexpr std::int64_t sampleBytes = 4;
constexpr std::int64_t messageBytes = 256;

} // namespace

Result<> AcousticaFolder::openLink() {
    return publish(files, {{linkFile(), ""}}).map([this] { link.open(linkFile().string(), std::ios::binary); });
}

Result<> AcousticaFolder::receive(const std::vector<Document>& tabs) {
    std::string message = fmt::format("<Transfer Clips=\"{}\"/>", tabs.size());
    message.resize(messageBytes, ' ');
    return appendTo(files, linkFile(), message).and_then([&] {
        // Reads just as many bytes as were appended, so the stream stops at the end of this
        // message, ready for the next.
        link.read(message.data(), messageBytes);
        return store(tabs);
    });
}

Result<> AcousticaFolder::store(const std::vector<Document>& documents) {
    const std::vector<Transfer> written = newFiles("audio", documents);
    return publish(files, written).map([&] {
        for (std::size_t index = 0; index < documents.size(); ++index) {
            Stored& audio = stored[documents[index].id];
            audio.versions.push_back(written[index].path);
            audio.frames = documents[index].clip.frames;
            // Replacing the stream closes the earlier version, whose path stays in versions until
            // the document is closed.
            audio.newest = std::ifstream(written[index].path.string(), std::ios::binary);
        }
    });
}

Result<> AcousticaFolder::render(const std::vector<Document>& tabs) {
    return publish(files, newFiles("render", tabs));
}

Result<> AcousticaFolder::keepUp(const std::vector<Document>& documents) {
    Result<> outcome;
    const auto isOpen = [&](std::int64_t id) { return std::ranges::count(documents, id, &Document::id) > 0; };
    for (const auto& [id, audio] : stored)
        for (const Path& version : audio.versions)
            if (outcome && !isOpen(id))
                outcome = files.remove(version);
    // Comes after the loop, which needs the entries for their paths.
    std::erase_if(stored, [&](const auto& entry) { return !isOpen(entry.first); });

    // A send's tabs wait for receive().
    const auto isUnstored = [this](const Document& document) {
        // A document without an entry is stored unless it has a tab; one with an entry gets a
        // further file only when its frame count has changed.
        const auto audio = stored.find(document.id);
        return audio == stored.end() ? !document.tab : audio->second.frames != document.clip.frames;
    };
    return outcome.and_then([&] { return store(filtered(documents, isUnstored)); });
}

void AcousticaFolder::play(const Document& document, double seconds) {
    const Clip& clip = document.clip;
    std::ifstream& audio = stored[document.id].newest;
    // Drops the flags left by a read that met the end of the file, since a failed stream does not
    // seek.
    audio.clear();
    // Half a second of stereo at 48000 is 24000 * 2 * 4, or byte 192000.
    audio.seekg(roundedInt(seconds * static_cast<double>(clip.sampleRate)) * clip.channels * sampleBytes);
    // Seeking alone need not read anything; peeking makes the stream fetch data there.
    audio.peek();
}

/// Only their sizes mean anything.
std::vector<Transfer> AcousticaFolder::newFiles(std::string_view prefix, const std::vector<Document>& documents) {
    return mapped(documents, [&](const Document& document) {
        Path path;
        // The number rises with each try and is shared by both prefixes, so documents of one call
        // get different names though none of their files exists yet.
        while (path.empty() || files.exists(path))
            path = folder / fmt::format("{}{}.tmp", prefix, ++lastNumber);
        return Transfer{path, std::string(document.clip.frames * document.clip.channels * sampleBytes, '\0')};
    });
}

} // namespace qm::standin
