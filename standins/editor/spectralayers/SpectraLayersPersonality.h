#pragma once

#include "QMHost/FileSystem.h"
#include "standins/common/StandIn.h"
#include "standins/editor/Personality.h"

#include <QTimer>

namespace qm::standin {

/// The stand-in as Steinberg SpectraLayers. Its option is --version NUMBER.
class SpectraLayersPersonality final : public Personality {
public:
    SpectraLayersPersonality(StandIn& standIn, Editor& editor, host::FileSystem& files, const host::Clock& clock);

    Result<Identity> install() override;
    void describe(Element& application, const EditorWindow& window) override;

    bool dragsSelect() const override { return false; }
    std::string tabTitle(std::int64_t tab) const override;
    std::vector<std::string> units() const override { return {"Time"}; }
    std::size_t unit() const override { return 0; }
    Result<> setUnit(std::size_t) override { return {}; }
    std::string timeText(double seconds) const override;

    Result<> receive(const std::vector<Document>& tabs) override;
    Result<> sendBack(const std::vector<Document>& tabs) override { return writeFiles(tabs); }
    /// The transfer files stay where they are.
    Result<> clear() override { return {}; }

private:
    bool hasOneFile() const { return version == "12"; }
    Path transferFile(const std::string& title) const;
    Result<> writeFiles(const std::vector<Document>& tabs);
    Result<> takeCommands();
    Result<> finishLoading();
    Result<> bridgeSend(const std::string& clipWord);
    Result<> log(const std::vector<std::string>& texts);

    const host::Places& places;
    Editor& editor;
    host::FileSystem& files;
    const host::Clock& clock;
    std::string version;
    /// Runs from a send's files being written until Pro Tools' commands arrive.
    QTimer commandsDue;
    /// The log's lines for when the tabs have loaded.
    std::vector<std::string> loadedLines;
    bool loadIsHeld = false;
};

} // namespace qm::standin
