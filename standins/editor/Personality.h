#pragma once

#include "QMCore/support/Result.h"
#include "standins/common/StandIn.h"
#include "standins/editor/Editor.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qm::standin {

class EditorWindow;

/// What makes the stand-in one particular editor: its names, its clock's texts, the traces that its transfers leave
/// on disk, and its element tree. Commands of its own it adds to the script when it is made.
class Personality {
public:
    virtual ~Personality() = default;

    /// Makes its bundle, preferences and folders, and says who it is.
    virtual Result<Identity> install() = 0;
    /// Builds the element tree, and keeps it true from then on.
    virtual void describe(Element& application, const EditorWindow& window) = 0;

    /// Whether a press in the waveform selects, or does nothing until its release moves the playhead.
    virtual bool dragsSelect() const { return true; }
    virtual std::string tabTitle(std::int64_t tab) const = 0;
    /// The time units' names, and the one in use as an index into them.
    virtual std::vector<std::string> units() const = 0;
    virtual std::size_t unit() const = 0;
    virtual Result<> setUnit(std::size_t index) = 0;
    /// A time in the front document, as the clock shows it.
    virtual std::string timeText(double seconds) const = 0;

    /// A send has opened these tabs in place of any earlier send's.
    virtual Result<> receive(const std::vector<Document>& tabs) = 0;
    virtual Result<> sendBack(const std::vector<Document>& tabs) = 0;
    /// All documents were closed.
    virtual Result<> clear() = 0;
};

} // namespace qm::standin
