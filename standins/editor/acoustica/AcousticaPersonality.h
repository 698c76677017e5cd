#pragma once

#include "standins/common/StandIn.h"
#include "standins/editor/Personality.h"
#include "standins/editor/acoustica/AcousticaClock.h"
#include "standins/editor/acoustica/AcousticaFolder.h"

#include <QTimer>

namespace qm::standin {

/// The stand-in as Acon Digital Acoustica. Its options are --version NUMBER and --temporary-folder FOLDER.
class AcousticaPersonality final : public Personality {
public:
    AcousticaPersonality(StandIn& standIn, Editor& editor, host::FileSystem& files);

    Result<Identity> install() override;
    void describe(Element& application, const EditorWindow& window) override;

    std::string tabTitle(std::int64_t tab) const override;
    std::vector<std::string> units() const override { return AcousticaClock::formats(); }
    std::size_t unit() const override { return format; }
    Result<> setUnit(std::size_t index) override;
    std::string timeText(double seconds) const override;

    Result<> receive(const std::vector<Document>& tabs) override { return folder.receive(tabs); }
    Result<> sendBack(const std::vector<Document>& tabs) override { return folder.render(tabs); }
    /// A document's files go as it is closed.
    Result<> clear() override { return {}; }

private:
    Result<> storeSettings();
    void keepUp(Element& main, const EditorWindow& window);
    void describeFields(Element& bar, std::int64_t id, const EditorWindow& window);
    void readAtPlayhead();

    const host::Places& places;
    Editor& editor;
    host::FileSystem& files;
    std::string version;
    std::optional<std::string> chosenFolder;
    AcousticaFolder folder;
    std::size_t format = 0;
    /// Each document's row of fields, by its id.
    std::map<std::int64_t, Element*> bars;
    QTimer playback;
    Subscription changes;
};

} // namespace qm::standin
