#include "QMCore/support/Json.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Numbers.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <utility>

namespace qm {
namespace {

/// Values are copied and freed recursively, so text from outside may not nest without end.
constexpr std::size_t deepestNesting = 128;

/// Builds the value as the parser goes. The library's own way to limit the nesting takes quadratic time on long lists.
class Builder final : public nlohmann::json::json_sax_t {
public:
    Json built;

    bool null() override { return add(Json()); }
    bool boolean(bool flag) override { return add(flag); }
    bool number_integer(std::int64_t number) override { return add(number); }
    bool number_unsigned(std::uint64_t number) override {
        return add(std::in_range<std::int64_t>(number) ? Json(number) : Json(static_cast<double>(number)));
    }
    bool number_float(double number, const std::string&) override { return add(number); }
    bool string(std::string& text) override { return add(std::move(text)); }
    bool binary(binary_t&) override { return false; }

    bool start_array(std::size_t) override { return enter({}); }
    bool end_array() override { return add(leave().elements); }
    bool start_object(std::size_t) override { return enter({.object = Json::object()}); }
    bool end_object() override { return add(leave().object); }
    bool key(std::string& name) override {
        open.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    /// An array or an object whose end is still to come.
    struct Container {
        Json::Array elements = {};
        Json object = {};
        std::string key = {};
    };

    bool enter(Container container) {
        open.push_back(std::move(container));
        return open.size() <= deepestNesting;
    }

    Container leave() {
        Container closed = std::move(open.back());
        open.pop_back();
        return closed;
    }

    bool add(Json value) {
        if (open.empty())
            built = std::move(value);
        else if (Container& inner = open.back(); inner.object.isObject())
            inner.object.set(inner.key, std::move(value));
        else
            inner.elements.push_back(std::move(value));
        return true;
    }

    std::vector<Container> open;
};

std::string stringLiteral(const std::string& text) {
    return nlohmann::json(repairedUtf8(text)).dump();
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
    Builder builder;
    if (!nlohmann::json::sax_parse(text, &builder))
        return fail("The given data was not valid JSON.");
    return std::move(builder.built);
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
