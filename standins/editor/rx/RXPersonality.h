#pragma once

#include "standins/common/StandIn.h"
#include "standins/editor/Personality.h"
#include "standins/editor/rx/RXClock.h"
#include "standins/editor/rx/RXConnectFolder.h"

namespace qm::standin {

/// The stand-in as iZotope RX. Its options are --version NUMBER and --session-data FOLDER.
class RXPersonality final : public Personality {
public:
    RXPersonality(StandIn& standIn, Editor& editor, host::FileSystem& files);

    Result<Identity> install() override;
    void describe(Element& application, const EditorWindow& window) override;

    std::string tabTitle(std::int64_t tab) const override;
    std::vector<std::string> units() const override;
    std::size_t unit() const override { return static_cast<std::size_t>(clock.unit); }
    Result<> setUnit(std::size_t index) override;
    std::string timeText(double seconds) const override;

    Result<> receive(const std::vector<Document>& tabs) override;
    Result<> sendBack(const std::vector<Document>& tabs) override { return connect.sendBack(tabs); }
    Result<> clear() override { return connect.clear(); }

private:
    void addCommands(Script& script);
    Result<> setFrameRate(double rate, bool dropFrame);
    Result<> setLoadCopy(const std::string& form);
    Result<> showComposite();
    Result<> clockChanged();

    std::string bundleID() const { return "com.izotope.RX" + version; }
    Path preferencesFile() const;
    Path connectFolder() const;

    void describeSelection(Element& parent);
    void rebuildReadout();
    std::string clockCharacter(std::size_t index);

    const host::Places& places;
    Editor& editor;
    host::FileSystem& files;
    std::string version;
    std::optional<std::string> sessionData;
    RXConnectFolder connect;
    RXClock clock;

    /// Holds the clock's elements, which a change of unit replaces.
    Element* readout = nullptr;
    bool clockShown = true;
    /// The text that the clock's characters are being read from, and the first of them that hasn't been.
    std::string heldText;
    std::size_t nextCharacter = std::string::npos;
};

} // namespace qm::standin
