#pragma once

#include "QMHost/FileSystem.h"
#include "standins/editor/Editor.h"
#include "standins/editor/Transfer.h"

#include <fstream>
#include <map>
#include <vector>

namespace qm::standin {

/// Acoustica's temporary files and its link file. They are really held open and read, since a watcher sees only how
/// far the process has got in them.
class AcousticaFolder {
public:
    AcousticaFolder(host::FileSystem& files, Path folder) : files(files), folder(std::move(folder)) {}

    Result<> openLink();
    /// Pro Tools writes a message to the link file, which is read; then the tabs' files appear.
    Result<> receive(const std::vector<Document>& tabs);
    /// A new file for each document. An earlier one stays, for undoing.
    Result<> store(const std::vector<Document>& documents);
    Result<> render(const std::vector<Document>& tabs);
    /// Removes the files of the documents that were closed, and stores those that were opened here or resized.
    Result<> keepUp(const std::vector<Document>& documents);
    /// Reads the document's audio at that time.
    void play(const Document& document, double seconds);

private:
    struct Stored {
        std::vector<Path> versions;
        std::int64_t frames = 0;
        std::ifstream newest;
    };

    Path linkFile() const { return folder / "acon-digital-acoustica-transfer_in"; }
    std::vector<Transfer> newFiles(std::string_view prefix, const std::vector<Document>& documents);

    host::FileSystem& files;
    Path folder;
    std::ifstream link;
    /// By document id.
    std::map<std::int64_t, Stored> stored;
    std::int64_t lastNumber = 0;
};

} // namespace qm::standin
