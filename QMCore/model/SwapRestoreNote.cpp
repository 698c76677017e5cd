/*
 * Reads and writes the note as JSON, and decides from it whether Video must be pressed to bring
 * the window back. encoded() leaves out an absent frame and a false openedForSend, and decode()
 * reads their absence as those same values.
 */
#include "QMCore/model/SwapRestoreNote.h"

#include "QMCore/support/Json.h"

namespace qm {

std::optional<SwapRestoreNote> SwapRestoreNote::decode(std::string_view data) {
    const auto json = Json::parse(data);
    if (!json)
        return std::nullopt;
    JsonFields fields(*json);
    SwapRestoreNote note{.createdAt = Date::fromSince2001(fields.required<double>("createdAt")),
                         .videoWasOpen = fields.required<bool>("videoWasOpen"),
                         .openedForSend = fields.optional<bool>("openedForSend").value_or(false)};
    if (const auto frame = fields.optional<Json::Array>("frame")) {
        note.frame.emplace();
        for (const Json& element : *frame) {
            const auto number = element.as<double>();
            // One element that isn't a number voids the whole note, not just its frame.
            if (!number)
                return std::nullopt;
            note.frame->push_back(*number);
        }
    }
    return toOptional(fields.finish(std::move(note)));
}

std::string SwapRestoreNote::encoded() const {
    Json json = Json::object({{"createdAt", createdAt.since2001()}, {"videoWasOpen", videoWasOpen}});
    if (frame)
        json.set("frame", Json::Array(frame->begin(), frame->end()));
    if (openedForSend)
        json.set("openedForSend", true);
    return json.dump();
}

// A window that wasn't open needs nothing, even when the menu can't be read, so that test comes
// first. Video is a toggle: pressing it while ticked would close the window.
SwapRestoreNote::Action SwapRestoreNote::restoreAction(std::optional<bool> videoTickedNow) const {
    if (!videoWasOpen)
        return Action::nothing;
    if (!videoTickedNow)
        return Action::cannotRead;
    return *videoTickedNow ? Action::nothing : Action::pressVideo;
}

} // namespace qm
