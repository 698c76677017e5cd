#include "QMHost/linux/peers/PeerProtocol.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Variant.h"

namespace qm::host::PeerProtocol {

namespace {

std::optional<AXElement> decodedElement(const Json& handle, const AXElement& asked) {
    const std::int64_t number = handle.as<std::int64_t>().value_or(-1);
    return number < 0 ? std::nullopt : std::optional(asked.reaching(static_cast<std::uint64_t>(number)));
}

std::optional<AXValue> decodedElements(const Json& handles, const AXElement& asked) {
    std::vector<AXElement> elements;
    for (const Json& handle : handles.elements()) {
        const std::optional<AXElement> element = decodedElement(handle, asked);
        if (!element)
            return std::nullopt;
        elements.push_back(*element);
    }
    return elements;
}

} // namespace

Json encoded(const AXValue& value) {
    const auto handleOf = [](const AXElement& element) { return Json(element.handle); };
    return match(
        value, [](const std::string& text) { return Json(text); }, [](double number) { return Json(number); },
        [](TopLeftPoint point) { return Json().set("x", point.x).set("y", point.y); },
        [](Size size) { return Json().set("width", size.width).set("height", size.height); },
        [&](const AXElement& element) { return Json().set("element", handleOf(element)); },
        [&](const std::vector<AXElement>& elements) { return Json().set("elements", mapped(elements, handleOf)); });
}

std::optional<AXValue> decoded(const Json& value, const AXElement& asked) {
    if (auto text = value.as<std::string>())
        return std::move(*text);
    if (const auto number = value.as<double>())
        return *number;
    if (const auto flag = value.as<bool>())
        return *flag ? 1.0 : 0.0;
    if (const auto x = value["x"].as<double>(), y = value["y"].as<double>(); x && y)
        return TopLeftPoint{*x, *y};
    if (const auto width = value["width"].as<double>(), height = value["height"].as<double>(); width && height)
        return Size{*width, *height};
    if (value["elements"].isArray())
        return decodedElements(value["elements"], asked);
    return decodedElement(value["element"], asked);
}

} // namespace qm::host::PeerProtocol
