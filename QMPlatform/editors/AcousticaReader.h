#pragma once

#include "QMCore/editors/AcousticaPlaybackWitness.h"
#include "QMCore/editors/AcousticaTab.h"
#include "QMCore/editors/AcousticaTabIdentity.h"
#include "QMCore/editors/AcousticaTime.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/SystemInfo.h"
#include "QMPlatform/editors/AcousticaFields.h"
#include "QMPlatform/model/AttachedEditorReader.h"

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace qm {

/// Reads Acoustica's cursor and selection for one send, and works out which of the send's tabs is in front.
class AcousticaReader final : public AttachedEditorReader {
public:
    using Tab = AcousticaTab;
    /// A document is known by its cursor field.
    using ElementKey = host::AXElement;

    struct Services {
        host::AccessibilityService& accessibility;
        const host::Workspace& workspace;
        const host::SystemInfo& system;
        const host::Clock& clock;
    };

    /// The documents that were tabs of some send in one Acoustica process. Each reader hands it on to the next.
    struct Earlier {
        host::ProcessID pid = 0;
        std::set<ElementKey> keys = {};
    };

    AcousticaReader(Services services, std::map<std::int64_t, Tab> tabs, std::int64_t sampleRate,
                    std::shared_ptr<Earlier> earlier);

    /// "Acoustica 7.5.5"
    static std::optional<std::string> runningVersion(const host::Workspace& workspace, const host::FileSystem& files);

    std::optional<EditorSnapshot> read() override;
    void forget() override;

private:
    static constexpr double never = -std::numeric_limits<double>::infinity();

    /// A window without the fields. It isn't walked again while it has `count` children, which is absent when
    /// Acoustica didn't answer everything.
    struct NoFields {
        host::AXElement window;
        std::optional<std::int64_t> count;
    };
    /// What the fields of one document say.
    struct Reading {
        ElementKey key;
        std::string cursorText;
        std::vector<std::string> viewTexts;
        std::vector<std::string> selectionTexts;
        std::optional<AcousticaTimeFormat> format;
        double cursor = 0;
    };
    struct PlayedFile {
        /// Absent for a file outside the send.
        std::optional<std::int64_t> tab;
    };

    void start(host::ProcessID pid);
    bool locate(const host::AXElement& application, double now);
    std::vector<host::AXElement> candidateWindows(const host::AXElement& application);
    std::optional<AcousticaFields> fetch() const;
    std::optional<Reading> readFields(const AcousticaFields& fields);
    std::optional<AcousticaTimeFormat> readFormat(const std::optional<host::AXElement>& button);
    std::optional<double> seconds(const std::string& text, const Reading& reading) const;
    double step(const Reading& reading) const;

    AcousticaResolution identify(const Reading& reading, double now);
    void checkPlayback(const Reading& reading, double now);
    std::optional<PlayedFile> playingTab(host::ProcessID pid, double now);

    std::optional<EditorSnapshot> snapshot(const Reading& reading, AcousticaResolution resolution);
    std::optional<EditorSnapshot> tabSnapshot(const Reading& reading, std::int64_t number);
    EditorSnapshot home();

    Services services;
    std::map<std::int64_t, Tab> tabs;
    std::int64_t sampleRate;
    std::shared_ptr<Earlier> earlier;
    AcousticaTabIdentity<ElementKey> identity{{}, {}};
    AcousticaPlaybackWitness<ElementKey> witness;
    bool started = false;

    std::optional<AcousticaFieldPlaces> places;
    std::optional<NoFields> noFields;
    double lastLocate = never;
    bool relocated = false;
    std::optional<std::string> formatTitle;

    /// The document read last, with its cursor and view texts.
    std::optional<ElementKey> lastKey;
    std::vector<std::string> lastTexts;
    std::string lastCursorText;
    /// The offsets in the open audio files at the last check, by name.
    std::map<std::string, std::int64_t> pointers;
    double lastPointerCheck = never;
};

} // namespace qm
