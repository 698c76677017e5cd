#pragma once

#include "QMHost/linux/peers/ElementSource.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm::standin {

class Element;

/// An application's interface as Accessibility shows it, with the answers to each kind of message.
class ElementTree final : public host::ElementSource {
public:
    explicit ElementTree(host::ProcessID pid = 0);
    ElementTree(const ElementTree&) = delete;
    ElementTree& operator=(const ElementTree&) = delete;
    ~ElementTree() override;

    /// The application's own element. Unless they are set, its "AXWindows" are its children of the role "AXWindow",
    /// its "AXMainWindow" is the first of them, and its "AXMenuBar" is its child of the role "AXMenuBar".
    Element& root() { return *root_; }

    host::AXResult<host::AXValue> attribute(std::uint64_t handle, std::string_view name) const override;
    host::AXResult<std::int64_t> childCount(std::uint64_t handle) const override;
    host::AXResult<std::vector<host::AXElement>> children(std::uint64_t handle, std::int64_t first,
                                                          std::int64_t count) const override;
    /// The innermost element whose frame holds the point. Later siblings lie on top of earlier ones, and an element
    /// without a frame lets the test through to its children.
    host::AXResult<host::AXElement> elementAt(TopLeftPoint point) const override;
    host::AXResult<> press(std::uint64_t handle) override;

    /// The living elements by their handles.
    struct Index {
        host::ProcessID pid = 0;
        std::uint64_t nextHandle = 0;
        std::map<std::uint64_t, Element*> elements = {};
    };

private:
    host::AXResult<Element*> find(std::uint64_t handle) const;

    Index index;
    std::unique_ptr<Element> root_;
};

/// One node of an ElementTree. It lives, and references to it hold, until it or an ancestor is removed.
class Element {
public:
    /// Flags and other numbers are doubles: 1.0, not 1.
    using Attributes = std::map<std::string, host::AXValue, std::less<>>;
    /// Called at each read. It may give a plain value, such as a std::string.
    using Provider = std::function<host::AXResult<host::AXValue>()>;

    Element(ElementTree::Index& index, Element* parent);
    Element(const Element&) = delete;
    Element& operator=(const Element&) = delete;
    ~Element();

    /// Appends a child and returns the child.
    Element& add(const Attributes& attributes = {});
    /// Destroys this element and all below it; their handles are invalid from now on.
    void remove();
    void removeChildren();

    // These return the element itself, so that they chain.
    Element& set(std::string name, host::AXValue value);
    Element& compute(std::string name, Provider provider);
    Element& failOn(std::string name, host::AXError error);
    /// The frame gives "AXPosition" and "AXSize", and is what hit tests look at.
    Element& setFrame(TopLeftRect frame);
    Element& computeFrame(std::function<TopLeftRect()> provider);
    Element& onPress(std::function<void()> action);
    /// While the test fails its parent doesn't list it, but its handle stays valid: a tab that isn't in front.
    Element& showWhile(std::function<bool()> test);

    /// How others refer to it, and the value for an attribute that names it.
    host::AXElement reference() const { return {index.pid, handle}; }
    /// Those that are shown.
    std::vector<Element*> children() const;
    /// "AXChildren" and "AXParent" need not be set.
    host::AXResult<host::AXValue> attribute(std::string_view name) const;
    const Element* elementAt(TopLeftPoint point) const;
    host::AXResult<> press();

private:
    ElementTree::Index& index;
    Element* parent;
    std::uint64_t handle;
    std::map<std::string, Provider, std::less<>> providers;
    std::function<TopLeftRect()> frame;
    std::function<void()> action;
    std::function<bool()> isShown;
    std::vector<std::unique_ptr<Element>> children_;
};

} // namespace qm::standin
