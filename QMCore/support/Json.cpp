/*
 * Parses, holds, queries and writes JSON values, and separately scans JSON text for its strings.
 * Parsing sends events to Builder, which keeps a stack of open containers and hands each finished
 * one to the container around it. Writing recurses through the value's alternatives. Lookups
 * answer with shared empty values when nothing fits, so they can be chained without checks. The
 * string scan shares none of this and works on text that parse() would refuse.
 */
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
    // Stays null until the outermost value is complete, since a container reaches add() only at
    // its end.
    Json built;

    bool null() override { return add(Json()); }
    bool boolean(bool flag) override { return add(flag); }
    bool number_integer(std::int64_t number) override { return add(number); }
    bool number_unsigned(std::uint64_t number) override {
        // The parser reports nonnegative integers here, so ordinary ones stay exact. Those beyond
        // the signed range become doubles and may be rounded: 18446744073709551615 turns into
        // 18446744073709551616.
        return add(std::in_range<std::int64_t>(number) ? Json(number) : Json(static_cast<double>(number)));
    }
    bool number_float(double number, const std::string&) override { return add(number); }
    bool string(std::string& text) override { return add(std::move(text)); }
    bool binary(binary_t&) override { return false; }

    bool start_array(std::size_t) override { return enter({}); }
    // leave() pops the container before add() runs, so the finished value lands in its parent, or
    // in `built` when there is none.
    bool end_array() override { return add(leave().elements); }
    bool start_object(std::size_t) override { return enter({.object = Json::object()}); }
    bool end_object() override { return add(leave().object); }
    bool key(std::string& name) override {
        // The name waits here until its value is complete. A nested object has a container of its
        // own, so its keys can't overwrite this one.
        open.back().key = std::move(name);
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::json::exception&) override { return false; }

private:
    /// An array or an object whose end is still to come.
    struct Container {
        // For an array `object` stays null, which is how add() tells the two kinds apart.
        Json::Array elements = {};
        Json object = {};
        std::string key = {};
    };

    bool enter(Container container) {
        open.push_back(std::move(container));
        // The container is pushed before the count, so 128 levels pass and the 129th returns
        // false, which makes the parser stop.
        return open.size() <= deepestNesting;
    }

    Container leave() {
        Container closed = std::move(open.back());
        open.pop_back();
        return closed;
    }

    // A repeated key goes through set(), so {"a":1,"b":2,"a":3} keeps "a" first, with the value 3.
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
    // The library's dump() throws on invalid UTF-8 by default, hence the repair beforehand.
    return nlohmann::json(repairedUtf8(text)).dump();
}

template <class Range, class Writer>
std::string enclosed(char open, const Range& items, Writer write, char close) {
    std::string text(1, open);
    for (const auto& item : items) {
        // The opening mark counts as one character, so a longer text means that an item has
        // already been written.
        if (text.size() > 1)
            text += ',';
        text += write(item);
    }
    return text + close;
}

template <class T, class Variant>
const T& heldOrEmpty(const Variant& value) {
    // The static gives the returned reference something that outlives the call. A reference to a
    // held value lasts only as long as that value stays unchanged.
    static const T empty;
    const T* held = std::get_if<T>(&value);
    return held ? *held : empty;
}

/// The position of the quote mark that ends the string whose opening one is at `open`.
std::size_t closingQuote(std::string_view json, std::size_t open) {
    // The extra step after a backslash passes over the escaped character, so an escaped quote mark
    // doesn't end the string.
    for (std::size_t at = open + 1; at < json.size(); ++at)
        if (json[at] == '\\')
            ++at;
        else if (json[at] == '"')
            return at;
    return std::string_view::npos;
}

/// A string of a text in JSON, keys too: where it begins, and what stands between its quote marks. A string that the
/// text breaks off in runs to its end.
struct Literal {
    std::size_t begin = 0;
    std::string_view body;
};

/// Without the escape that the text breaks off in (`\u00`), which stands for no character.
std::string_view withoutBrokenEscape(std::string_view body) {
    // The "u" and its four digits, without the backslash.
    constexpr std::size_t hexEscape = 5;
    const std::size_t escape = body.rfind('\\');
    if (escape == std::string_view::npos)
        return body;
    // A backslash escaped by one before it begins nothing.
    const std::size_t before = body.find_last_not_of('\\', escape);
    const std::size_t backslashes = before == std::string_view::npos ? escape + 1 : escape - before;
    const std::string_view rest = body.substr(escape + 1);
    const bool broken = backslashes % 2 == 1 && (rest.empty() || (rest[0] == 'u' && rest.size() < hexEscape));
    return broken ? body.substr(0, escape) : body;
}

/// Read from quote mark to quote mark, so that a text that isn't whole is read as far as it goes.
template <class Each>
void forEachLiteral(std::string_view json, Each each) {
    for (std::size_t open = json.find('"'); open != std::string_view::npos;) {
        const std::size_t end = closingQuote(json, open);
        // An unfinished string has `end` at npos, which this turns into the end of the text. In
        // `{"a":"b` the second string opens at 5 and closes at 7, the size, and that also ends the
        // loop.
        const std::size_t close = std::min(end, json.size());
        const std::string_view body = json.substr(open + 1, close - open - 1);
        each(Literal{open + 1, end == std::string_view::npos ? withoutBrokenEscape(body) : body});
        open = close < json.size() ? json.find('"', close + 1) : std::string_view::npos;
    }
}

} // namespace

void forEachStringAsWritten(std::string_view json, const std::function<void(std::size_t, std::string_view)>& visit) {
    forEachLiteral(json, [&](const Literal& literal) { visit(literal.begin, literal.body); });
}

Result<Json> Json::parse(std::string_view text) {
    Builder builder;
    // Too deep a nesting fails here with the same error as bad syntax, because the parser returns
    // false when Builder does.
    if (!nlohmann::json::sax_parse(text, &builder))
        return fail("The given data was not valid JSON.");
    return std::move(builder.built);
}

std::string Json::dump() const {
    // A whole double such as 2.0 is written as "2" and so comes back from parse() as an integer;
    // as<double>() still reads it.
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
        // 2.5 fails the comparison, and so does NaN, which equals nothing. The infinities pass it
        // and are left to checkedInt.
        if (const auto* real = std::get_if<double>(&value); real && std::trunc(*real) == *real)
            return checkedInt(*real);
    }
    return std::nullopt;
}

// The template's body is visible only in this source file, so other files can link only against
// the types instantiated here.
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
    // The search is linear and the first match wins, which matters for an Object built by hand
    // with a repeated key.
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
    // Replacing in place keeps the member's position, and with it the order in which dump()
    // writes.
    if (auto* present = firstWhere(all, [key](const auto& each) { return each.first == key; }))
        present->second = std::move(member);
    else
        all.emplace_back(key, std::move(member));
    return *this;
}

bool Json::operator==(const Json& other) const {
    // Order and type both count: objects with the same members in another order differ, and so do
    // the integer 1 and the double 1.0.
    return value == other.value;
}

JsonFields::JsonFields(const Json& object) : object(object) {
    // Set before any field is read, so this fault is the one reported rather than the missing keys
    // that would follow from it.
    if (!object.isObject())
        fault = Error{"A JSON object was expected."};
}

void JsonFields::reject(std::string_view key, std::string_view why) {
    // Decoding goes on after a fault, and later ones are dropped so that finish() reports the
    // earliest.
    if (!fault)
        fault = Error{fmt::format("The value for \"{}\" {}.", key, why)};
}

} // namespace qm
