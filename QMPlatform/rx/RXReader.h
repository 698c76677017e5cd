#pragma once

#include "QMCore/rx/RXReadThrift.h"
#include "QMCore/rx/RXTime.h"
#include "QMCore/support/UserDefaults.h"
#include "QMHost/Clock.h"
#include "QMHost/FileSystem.h"
#include "QMHost/Input.h"
#include "QMHost/Places.h"
#include "QMPlatform/model/AttachedEditorReader.h"
#include "QMPlatform/rx/RXReadout.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <tuple>

namespace qm {

/// Reads RX's playhead, tab and selection for one send, in whichever time unit RX shows, with as few Accessibility
/// reads as RXReadThrift allows.
class RXReader final : public AttachedEditorReader {
public:
    struct Services {
        host::AccessibilityService& accessibility;
        const host::Workspace& workspace;
        const host::Input& input;
        const host::Clock& clock;
        const host::FileSystem& files;
        const host::Places& places;
        const UserDefaults& defaults;
    };

    struct Options {
        /// The RX that took the send; absent for any.
        std::optional<std::int64_t> version = std::nullopt;
        /// The send's tabs by number.
        std::map<std::int64_t, RXTabTime> tabs = {};
        std::optional<std::int64_t> compositeTab = std::nullopt;
        /// Absent leaves it to the user default "RXReadThrift".
        std::optional<bool> thrift = std::nullopt;
    };

    RXReader(Services services, Options options);

    /// The running RX of that version; failing that the one in front, or else the first.
    static std::optional<host::RunningApplication> running(const host::Workspace& workspace,
                                                           std::optional<std::int64_t> version);

    std::optional<EditorSnapshot> read() override;
    void forget() override;

    bool thrift() const { return thrift_; }
    std::int64_t looks() const { return looks_; }
    std::int64_t elementReads() const { return readout.elementReads(); }

    /// The tab number under which RX's Composite View is followed; absent while the picture steps aside there.
    std::optional<std::int64_t> compositeTab;

private:
    static constexpr double never = -std::numeric_limits<double>::infinity();

    /// What one read has found in the window.
    struct Glance {
        std::string title;
        std::string text = {};
        bool whole = true;
        bool held = false;

        bool readsSelection() const { return whole || RXReadThrift::readsSelection(held); }
    };
    struct NoClock {
        std::string title;
        double since;
        double searchedAt;
    };

    bool searchIsDue();
    bool locate();
    std::string mainWindowFailure(const host::AXElement& application, const host::AXResult<host::AXValue>& read) const;
    void noteMissingClock(const host::AXElement& window, std::int64_t walked);
    RXReadThrift::Look grade(const Glance& glance, double now);
    bool readAfresh(Glance& glance);
    void remember(const Glance& glance, double now);

    std::optional<EditorSnapshot> readOnce(const Glance& glance);
    std::optional<EditorSnapshot> readAnyFormat(Glance glance);
    std::optional<EditorSnapshot> unconverted(const Glance& glance, const RXTime::Problem& problem);
    std::optional<std::int64_t> tabKey(const std::string& title) const;
    std::optional<RXTabTime> tabTime(std::optional<std::int64_t> key) const;
    void noteFormat(const RXTimeReading& reading);
    void readSetting(double now, bool force);

    Services services;
    std::map<std::int64_t, RXTabTime> tabTimes;
    bool anyFormat;
    bool thrift_;
    RXReadout readout;
    std::int64_t looks_ = 0;

    std::optional<EditorSnapshot> lastSnap;
    std::string lastTitle;
    std::string lastText;
    bool wasFront = false;
    double lastClockAt = never;
    double lastWholeAt = never;
    double lastChangeAt = never;
    double lastRelocate = never;
    std::optional<NoClock> noClock;

    RXTimeSetting setting;
    double settingReadAt = never;
    std::optional<Date> settingFileDate;
    /// The format, rate and from-setting flag that the note last reported.
    std::optional<std::tuple<RXTimeFormat, std::optional<double>, bool>> formatSeen;
};

} // namespace qm
