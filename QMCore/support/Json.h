#pragma once

#include "QMCore/support/Result.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace qm {

/// A JSON value whose objects keep their keys in order and whose integers are exact.
class Json {
public:
    using Array = std::vector<Json>;
    using Object = std::vector<std::pair<std::string, Json>>;

    Json() = default;
    Json(bool flag) : value(flag) {}
    template <std::integral Integer>
    Json(Integer number) : value(static_cast<std::int64_t>(number)) {}
    Json(double number) : value(number) {}
    Json(const char* text) : value(std::string(text)) {}
    Json(std::string_view text) : value(std::string(text)) {}
    Json(std::string text) : value(std::move(text)) {}
    Json(Array elements) : value(std::move(elements)) {}
    Json(Object members) : value(std::move(members)) {}
    static Json object(Object members = {}) { return members; }
    static Json array(Array elements = {}) { return elements; }

    static Result<Json> parse(std::string_view text);
    /// Compact text. Whole doubles lose their ".0", and NaN and the infinities become null.
    std::string dump() const;

    bool isNull() const;
    /// The value when it is a bool, std::int64_t, double, std::string, Array or Object as asked. Nothing converts,
    /// except between an integer and a double that holds the same number.
    template <class T>
    std::optional<T> as() const;
    /// The elements or members without copying; empty for a value of another kind.
    const Array& elements() const;
    const Object& members() const;
    bool isArray() const;
    bool isObject() const;

    /// An object's member, or null when there is none or this is no object.
    const Json& operator[](std::string_view key) const;
    bool has(std::string_view key) const;
    /// Replaces or appends a member, making this an object if it is none.
    Json& set(std::string_view key, Json member);
    /// Sets the member unless it is absent.
    template <class T>
    Json& setIfPresent(std::string_view key, const std::optional<T>& member) {
        return member ? set(key, Json(*member)) : *this;
    }

    bool operator==(const Json& other) const;

private:
    std::variant<std::monostate, bool, std::int64_t, double, std::string, Array, Object> value;
};

/// Hands each string of a JSON text, keys too, to `visit` as it is written, with where it begins past its quote mark.
/// The strings are read from quote mark to quote mark, so a text that is cut off, or that holds an escape JSON doesn't
/// allow, is read as far as it goes: a string that it breaks off in runs to its end, without the escape it breaks off
/// in.
void forEachStringAsWritten(std::string_view json, const std::function<void(std::size_t, std::string_view)>& visit);

/// Decodes an object strictly, field by field, and remembers the first fault, so that a decoder reads as a list of
/// its fields followed by one check. The object must outlive it. T is one of Json::as's types.
class JsonFields {
public:
    explicit JsonFields(const Json& object);
    explicit JsonFields(Json&&) = delete;

    /// Absent for a missing key or a null; a value of another type is a fault.
    template <class T>
    std::optional<T> optional(std::string_view key) {
        const Json& member = object[key];
        std::optional<T> typed = member.as<T>();
        if (!typed && !member.isNull())
            reject(key, "has the wrong type");
        return typed;
    }

    /// A missing key is a fault too. After a fault the value is T's default.
    template <class T>
    T required(std::string_view key) {
        if (object[key].isNull())
            reject(key, "is missing");
        return optional<T>(key).value_or(T{});
    }

    /// Notes a fault that the caller found in a field's value.
    void reject(std::string_view key, std::string_view why);

    /// The decoded value, or the first fault.
    template <class T>
    Result<T> finish(T decoded) const {
        if (fault)
            return failWith(*fault);
        return decoded;
    }

private:
    const Json& object;
    std::optional<Error> fault;
};

} // namespace qm
