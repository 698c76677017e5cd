/*
 * Keeps a tree of elements, registers them in one shared index, and answers questions about them
 * by handle. A call on the tree looks up the handle and passes to the element, whose set or
 * computed attributes are functions run at each read; a handle without an element gives an error.
 * Elements enter the index in their constructor and leave it in their destructor, so it follows
 * the living tree.
 */
#include "standins/common/ElementTree.h"

#include "QMCore/support/Collections.h"

namespace qm::standin {

using host::AXElement;
using host::AXResult;
using host::AXValue;
namespace axError = host::axError;

namespace {

std::vector<AXElement> childrenOfRole(const Element& parent, const std::string& role) {
    std::vector<AXElement> found;
    for (const auto& child : parent.children())
        if (child->attribute("AXRole") == AXValue(role))
            found.push_back(child->reference());
    return found;
}

// The provider holds parent by reference, so it must be stored where it can't outlive parent, as
// the root's own attributes are.
Element::Provider firstChildOfRole(const Element& parent, std::string role) {
    return [&parent, role = std::move(role)]() -> AXResult<AXValue> {
        const std::vector<AXElement> found = childrenOfRole(parent, role);
        if (found.empty())
            return failWith(axError::noValue);
        return found.front();
    };
}

} // namespace

// index must be declared before root_, as it is in the class, because the root's constructor
// already takes handle 0 from it.
ElementTree::ElementTree(host::ProcessID pid) : index{.pid = pid}, root_(std::make_unique<Element>(index, nullptr)) {
    root_->set("AXRole", "AXApplication")
        .compute("AXWindows", [this] { return childrenOfRole(*root_, "AXWindow"); })
        .compute("AXMainWindow", firstChildOfRole(*root_, "AXWindow"))
        .compute("AXMenuBar", firstChildOfRole(*root_, "AXMenuBar"));
}

// root_ is destroyed before index, so the elements can still erase their handles.
ElementTree::~ElementTree() = default;

AXResult<Element*> ElementTree::find(std::uint64_t handle) const {
    // Handles only count up and are not used again, so one kept after its element's removal fails
    // here instead of naming another element.
    if (const auto element = lookUp(index.elements, handle))
        return *element;
    return failWith(axError::invalidElement);
}

AXResult<AXValue> ElementTree::attribute(std::uint64_t handle, std::string_view name) const {
    return find(handle).and_then([&](const Element* element) { return element->attribute(name); });
}

AXResult<std::int64_t> ElementTree::childCount(std::uint64_t handle) const {
    return find(handle).map([](const Element* element) -> std::int64_t { return std::ssize(element->children()); });
}

AXResult<std::vector<AXElement>> ElementTree::children(std::uint64_t handle, std::int64_t first,
                                                       std::int64_t count) const {
    if (first < 0 || count < 0)
        return failWith(axError::illegalArgument);
    return find(handle).map([&](const Element* element) {
        std::vector<AXElement> range;
        const std::vector<Element*> all = element->children();
        // A range past the end is cut short: with 5 children, first 3 and count 4 give two.
        // Comparing at - first with count avoids the sum first + count, which could overflow.
        for (auto at = first; at < std::ssize(all) && at - first < count; ++at)
            range.push_back(all[at]->reference());
        return range;
    });
}

AXResult<AXElement> ElementTree::elementAt(TopLeftPoint point) const {
    if (const Element* element = root_->elementAt(point))
        return element->reference();
    return failWith(axError::noValue);
}

AXResult<> ElementTree::press(std::uint64_t handle) {
    return find(handle).and_then([](Element* element) { return element->press(); });
}

Element::Element(ElementTree::Index& index, Element* parent)
    : index(index), parent(parent), handle(index.nextHandle++) {
    index.elements[handle] = this;
}

Element::~Element() {
    index.elements.erase(handle);
}

Element& Element::add(const Attributes& attributes) {
    // The index and callers hold plain addresses, which stay right when the vector grows, since it
    // moves only the pointers.
    Element& child = *children_.emplace_back(std::make_unique<Element>(index, this));
    for (const auto& [name, value] : attributes)
        child.set(name, value);
    return child;
}

void Element::remove() {
    // This destroys the element itself, so nothing may touch its members afterwards. The root has
    // no parent and stays.
    if (parent)
        std::erase_if(parent->children_, [this](const auto& sibling) { return sibling.get() == this; });
}

void Element::removeChildren() {
    children_.clear();
}

Element& Element::set(std::string name, AXValue value) {
    // A fixed value is stored as a provider too, so the last of set, compute and failOn for a name
    // wins.
    return compute(std::move(name), [value = std::move(value)] { return value; });
}

Element& Element::compute(std::string name, Provider provider) {
    providers[std::move(name)] = std::move(provider);
    return *this;
}

Element& Element::failOn(std::string name, host::AXError error) {
    return compute(std::move(name), [error] { return failWith(error); });
}

Element& Element::setFrame(TopLeftRect fixed) {
    return computeFrame([fixed] { return fixed; });
}

Element& Element::computeFrame(std::function<TopLeftRect()> provider) {
    frame = std::move(provider);
    return compute("AXPosition", [this] { return frame().origin(); }).compute("AXSize", [this] {
        return frame().size();
    });
}

Element& Element::onPress(std::function<void()> pressed) {
    action = std::move(pressed);
    return *this;
}

Element& Element::showWhile(std::function<bool()> test) {
    isShown = std::move(test);
    return *this;
}

std::vector<Element*> Element::children() const {
    std::vector<Element*> shown;
    for (const auto& child : children_)
        if (!child->isShown || child->isShown())
            shown.push_back(child.get());
    return shown;
}

AXResult<AXValue> Element::attribute(std::string_view name) const {
    // Providers come first, so a set "AXChildren" replaces the list in this answer, while
    // childCount and hit tests still use children().
    if (const auto provider = providers.find(name); provider != providers.end())
        return provider->second();
    if (name == "AXChildren")
        return mapped(children(), [](const auto& child) { return child->reference(); });
    if (name == "AXParent" && parent)
        return parent->reference();
    return failWith(axError::attributeUnsupported);
}

const Element* Element::elementAt(TopLeftPoint point) const {
    // A point outside the frame rules out the whole branch, even children whose own frames reach
    // beyond it.
    if (frame && !frame().contains(point))
        return nullptr;
    const std::vector<Element*> shown = children();
    for (auto child = shown.rbegin(); child != shown.rend(); ++child)
        if (const Element* inner = (*child)->elementAt(point))
            return inner;
    return frame ? this : nullptr;
}

AXResult<> Element::press() {
    // A copy, since the action may remove this element.
    const std::function<void()> pressed = action;
    if (!pressed)
        return failWith(axError::actionUnsupported);
    pressed();
    return {};
}

} // namespace qm::standin
