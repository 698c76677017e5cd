/*
 * Finds the time fields in an Acoustica window and remembers where they sit, as child indices
 * under one common parent. find walks the window's tree, picks the fields by the labels that
 * precede them and stores the indices. fetch later turns the indices back into elements with a few
 * requests instead of a walk. It gives up when the child count or the cursor's label no longer
 * matches, and the caller must then run find again.
 */
#include "QMPlatform/editors/AcousticaFields.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"
#include "QMPlatform/model/AX.h"

#include <algorithm>
#include <cmath>
#include <span>

namespace qm {

namespace {

using Indices = std::vector<std::int64_t>;

constexpr std::string_view cursorLabelText = "Cursor Position:";
constexpr std::size_t mostElements = 3000;
constexpr std::size_t deepestParent = 6;
/// Elements whose tops are closer than this share a row.
constexpr double rowTolerance = 6;

/// An element met in a window's walk.
struct Found {
    host::AXElement element;
    std::string role;
    /// Only of static texts, trimmed.
    std::string text;
    // The way down from the window: {2, 0} means that the parent is child 0 of the window's child
    // 2.
    Indices parentPath;
    std::int64_t index;
};

/// The elements of one window, parents before their children.
class Walk {
public:
    Walk(host::AccessibilityService& service, const host::AXElement& window) : service(service) { visit(window, {}); }

    bool hasGaps() const { return timedOut; }

    // The pointers that the lookups return lead into found, which stays unchanged once the
    // constructor has filled it. They are valid for as long as the walk exists.
    const Found* label(std::string_view text) const {
        return firstWhere(found, [&](const Found& entry) { return entry.text == text; });
    }

    /// The next text areas, at most `count` of them; none after a missing label.
    std::vector<const Found*> after(const Found* label, std::size_t count) const {
        std::vector<const Found*> fields;
        // Takes text areas in walk order, whatever their parent, so the caller has to check that
        // they sit where it expects them.
        for (const Found& entry : following(label))
            if (entry.role == "AXTextArea" && fields.size() < count)
                fields.push_back(&entry);
        return fields;
    }

    const Found* buttonBeside(const Found* field) const {
        const auto fieldFrame = AX::frame(service, field->element);
        // Without a frame for the field the span is empty, so the lambda below never gets to
        // dereference fieldFrame.
        const std::span<const Found> later = following(fieldFrame ? field : nullptr);
        return firstWhere(later, [&](const Found& entry) {
            const auto frame = entry.role == "AXButton" ? AX::frame(service, entry.element) : std::nullopt;
            // With the field at y 100, a button at 104 shares its row and one at 106 doesn't. The
            // first match in walk order wins, which needn't be the nearest.
            return frame && std::abs(frame->y - fieldFrame->y) < rowTolerance && frame->x > fieldFrame->x;
        });
    }

private:
    template <class T>
    T read(const host::AXElement& element, std::string_view attribute) {
        const auto value = service.attribute(element, attribute);
        // Other errors, such as a missing attribute, also read as an empty value but don't count
        // as a gap.
        if (!value && value.error() == host::axError::cannotComplete)
            timedOut = true;
        return AX::as<T>(value).value_or(T{});
    }

    void visit(const host::AXElement& parent, const Indices& path) {
        // A path has one index for each level below the window, so parents down to level 6 are
        // opened and elements down to level 7 recorded. The element limit is tested on entering a
        // parent, so the children of one parent are recorded together even when they pass it.
        if (found.size() >= mostElements || path.size() > deepestParent)
            return;
        std::int64_t index = 0;
        for (const host::AXElement& child : read<std::vector<host::AXElement>>(parent, "AXChildren")) {
            const auto role = read<std::string>(child, "AXRole");
            const std::string text = role == "AXStaticText" ? read<std::string>(child, "AXValue") : "";
            found.push_back({child, role, trimSpacesAndNewlines(text), path, index});
            Indices childPath = path;
            childPath.push_back(index++);
            visit(child, childPath);
        }
    }

    std::span<const Found> following(const Found* entry) const {
        return entry ? std::span(entry + 1, found.data() + found.size()) : std::span<const Found>();
    }

    host::AccessibilityService& service;
    std::vector<Found> found;
    bool timedOut = false;
};

/// The indices of those that are children of this parent.
Indices local(const std::vector<const Found*>& entries, const Indices& parentPath) {
    Indices indices;
    for (const Found* entry : entries)
        if (entry->parentPath == parentPath)
            indices.push_back(entry->index);
    return indices;
}

std::optional<host::AXElement> descend(host::AccessibilityService& service, host::AXElement element,
                                       const Indices& path) {
    // An empty path gives the starting element itself.
    for (const std::int64_t index : path) {
        const auto child = service.children(element, index, 1);
        if (!child || child->empty())
            return std::nullopt;
        element = child->front();
    }
    return element;
}

} // namespace

Result<AcousticaFieldPlaces, AcousticaFieldPlaces::Miss> AcousticaFieldPlaces::find(host::AccessibilityService& service,
                                                                                    const host::AXElement& window) {
    const Walk walk(service, window);
    const Found* label = walk.label(cursorLabelText);
    const std::vector<const Found*> cursors = walk.after(label, 1);
    const std::vector<const Found*> views = walk.after(walk.label("View:"), 3);
    // Fields may be missing just because a read went unanswered, hence the two kinds of miss. Past
    // this test label can't be null, since after returns nothing for a missing label.
    if (cursors.empty() || views.size() < 3)
        return failWith(walk.hasGaps() ? Miss::unanswered : Miss::noFields);

    const Found* field = cursors.front();
    const Indices& path = field->parentPath;
    AcousticaFieldPlaces places{.window = window,
                                .parentPath = path,
                                .cursorLabel = label->index,
                                .cursor = field->index,
                                .view = local(views, path),
                                .sel = local(walk.after(walk.label("Selection:"), 2), path)};
    if (label->parentPath != path || places.view.size() < 3)
        return failWith(walk.hasGaps() ? Miss::unanswered : Miss::notSideBySide);
    // The selection is optional, but it is kept as a pair or not at all.
    if (places.sel.size() != 2)
        places.sel.clear();
    // A button under another parent is left out, because its index would mean a different child
    // here.
    if (const Found* beside = walk.buttonBeside(field); beside && beside->parentPath == path)
        places.button = beside->index;
    // If the count can't be read it stays 0. That can't match a parent which holds the label and
    // the fields, so fetch returns nothing until find succeeds again.
    if (const auto parent = descend(service, window, path))
        places.count = service.childCount(*parent).value_or(0);
    return places;
}

std::optional<AcousticaFields> AcousticaFieldPlaces::fetch(host::AccessibilityService& service) const {
    const auto parent = descend(service, window, parentPath);
    if (!parent || toOptional(service.childCount(*parent)) != count)
        return std::nullopt;

    // Without a button the cursor's index stands in, which leaves the range as it is. With label
    // 4, cursor 5, button 6 and view 8 to 10, lo is 4 and hi is 10: one request brings seven
    // elements, and at(8) takes the fifth.
    Indices used{cursorLabel, cursor, button.value_or(cursor)};
    append(used, view);
    append(used, sel);
    const std::int64_t lo = std::ranges::min(used);
    const std::int64_t hi = std::ranges::max(used);
    const auto elements = service.children(*parent, lo, hi - lo + 1);
    // With fewer elements than asked for, at would index past the end.
    if (!elements || std::ssize(*elements) != hi - lo + 1)
        return std::nullopt;

    const auto at = [&](std::int64_t index) { return (*elements)[static_cast<std::size_t>(index - lo)]; };
    // A rearranged parent can have the same number of children, so the label's text is compared
    // too.
    if (trimSpacesAndNewlines(AX::string(service, at(cursorLabel), "AXValue")) != cursorLabelText)
        return std::nullopt;
    return AcousticaFields{.cursor = at(cursor),
                           .view = mapped(view, at),
                           .selection = mapped(sel, at),
                           .formatButton = button ? std::optional(at(*button)) : std::nullopt};
}

} // namespace qm
