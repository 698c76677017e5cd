#include "QMCore/support/Json.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>

namespace qm {
namespace {

using Parsed = nlohmann::ordered_json;

/// Values are copied and freed recursively, so text from outside may not nest without end.
constexpr int deepestNesting = 128;

Json converted(const Parsed& parsed) {
    if (parsed.is_object()) {
        Json::Object members;
        for (const auto& [key, member] : parsed.get_ref<const Parsed::object_t&>())
            members.emplace_back(key, converted(member));
        return members;
    }
    if (parsed.is_array())
        return mapped(parsed.get_ref<const Parsed::array_t&>(), converted);
    if (parsed.is_string())
        return parsed.get<std::string>();
    if (parsed.is_boolean())
        return parsed.get<bool>();
    const bool tooLarge = parsed.is_number_unsigned() &&
                          parsed.get<std::uint64_t>() > std::uint64_t{std::numeric_limits<std::int64_t>::max()};
    if (parsed.is_number_float() || tooLarge)
        return parsed.get<double>();
    return parsed.is_number() ? Json(parsed.get<std::int64_t>()) : Json();
}

std::string stringLiteral(const std::string& text) {
    return Parsed(repairedUtf8(text)).dump();
}

template <class Range, class Writer>
std::string enclosed(char open, const Range& items, Writer write, char close) {
    std::string text(1, open);
    for (const auto& item : items) {
        if (text.size() > 1)
            text += ',';
        text += write(item);
    }
    return text + close;
}

template <class T, class Variant>
const T& heldOrEmpty(const Variant& value) {
    static const T empty;
    const T* held = std::get_if<T>(&value);
    return held ? *held : empty;
}

} // namespace

Result<Json> Json::parse(std::string_view text) {
    bool tooDeep = false;
    const auto keep = [&tooDeep](int depth, Parsed::parse_event_t, Parsed&) {
        tooDeep = tooDeep || depth > deepestNesting;
        return depth <= deepestNesting;
    };
    const Parsed parsed = Parsed::parse(text, keep, false);
    if (parsed.is_discarded() || tooDeep)
        return fail("The given data was not valid JSON.");
    return converted(parsed);
}

std::string Json::dump() const {
    return match(
        value, [](std::monostate) -> std::string { return "null"; },
        [](bool flag) -> std::string { return flag ? "true" : "false"; },
        [](std::int64_t number) { return std::to_string(number); },
        [](double number) { return std::isfinite(number) ? fmt::format("{}", number) : "null"; },
        [](const std::string& text) { return stringLiteral(text); },
        [](const Array& elements) {
            return enclosed(
                '[', elements, [](const Json& element) { return element.dump(); }, ']');
        },
        [](const Object& members) {
            const auto write = [](const auto& member) {
                return stringLiteral(member.first) + ":" + member.second.dump();
            };
            return enclosed('{', members, write, '}');
        });
}

bool Json::isNull() const {
    return std::holds_alternative<std::monostate>(value);
}

bool Json::isArray() const {
    return std::holds_alternative<Array>(value);
}

bool Json::isObject() const {
    return std::holds_alternative<Object>(value);
}

template <class T>
std::optional<T> Json::as() const {
    if (const T* held = std::get_if<T>(&value))
        return *held;
    if constexpr (std::is_same_v<T, double>) {
        if (const auto* whole = std::get_if<std::int64_t>(&value))
            return static_cast<double>(*whole);
    } else if constexpr (std::is_same_v<T, std::int64_t>) {
        if (const auto* real = std::get_if<double>(&value); real && std::trunc(*real) == *real)
            return checkedInt(*real);
    }
    return std::nullopt;
}

template std::optional<bool> Json::as() const;
template std::optional<std::int64_t> Json::as() const;
template std::optional<double> Json::as() const;
template std::optional<std::string> Json::as() const;
template std::optional<Json::Array> Json::as() const;
template std::optional<Json::Object> Json::as() const;

const Json::Array& Json::elements() const {
    return heldOrEmpty<Array>(value);
}

const Json::Object& Json::members() const {
    return heldOrEmpty<Object>(value);
}

const Json& Json::operator[](std::string_view key) const {
    static const Json null;
    const auto* member = firstWhere(members(), [key](const auto& each) { return each.first == key; });
    return member ? member->second : null;
}

bool Json::has(std::string_view key) const {
    return std::ranges::any_of(members(), [key](const auto& each) { return each.first == key; });
}

Json& Json::set(std::string_view key, Json member) {
    if (!isObject())
        value = Object();
    auto& all = std::get<Object>(value);
    if (auto* present = firstWhere(all, [key](const auto& each) { return each.first == key; }))
        present->second = std::move(member);
    else
        all.emplace_back(key, std::move(member));
    return *this;
}

bool Json::operator==(const Json& other) const {
    return value == other.value;
}

JsonFields::JsonFields(const Json& object) : object(object) {
    if (!object.isObject())
        fault = Error{"A JSON object was expected."};
}

void JsonFields::reject(std::string_view key, std::string_view why) {
    if (!fault)
        fault = Error{fmt::format("The value for \"{}\" {}.", key, why)};
}

} // namespace qm
