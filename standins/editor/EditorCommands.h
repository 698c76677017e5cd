#pragma once

#include "standins/common/Script.h"
#include "standins/editor/EditorWindow.h"

#include <string>
#include <vector>

namespace qm::standin {

/// The script commands that every editor knows. See docs/standins/editor.md.
class EditorCommands {
public:
    EditorCommands(Script& script, Editor& editor, Personality& personality, EditorWindow& window);

private:
    void addTransferCommands(Script& script);
    void addDocumentCommands(Script& script);
    void addTransportCommands(Script& script);
    void addWindowCommands(Script& script);

    Result<> offer(const std::vector<std::string>& words);
    Result<> send();
    Result<> sendBack(const std::vector<std::int64_t>& numbers);
    Result<> resize(std::int64_t number, std::int64_t frames, std::int64_t leadingSilence);
    Result<> setUnit(const std::string& name);
    Result<Document> tab(std::int64_t number) const;

    Editor& editor;
    Personality& personality;
    EditorWindow& window;
    /// What is selected in Pro Tools: the next send brings it.
    std::vector<Clip> offered{{.frames = 480'000}};
};

} // namespace qm::standin
