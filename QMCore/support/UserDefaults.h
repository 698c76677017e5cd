#pragma once

#include "QMCore/support/Lifetime.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace qm {

/// Raw bytes in a property list, as opposed to text.
struct PropertyData {
    std::string bytes;

    bool operator==(const PropertyData&) const = default;
};

/// A list, dictionary or date: nothing of ours stores or reads one, so it is only described.
struct OtherProperty {
    std::string description;

    bool operator==(const OtherProperty&) const = default;
};

using PropertyValue = std::variant<bool, std::int64_t, double, std::string, PropertyData, OtherProperty>;
using PropertyDictionary = std::map<std::string, PropertyValue, std::less<>>;

/// Where the application keeps its settings and flags. Any thread may use it.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    virtual std::optional<PropertyValue> value(std::string_view key) const = 0;
    virtual void set(std::string_view key, PropertyValue value) = 0;
    virtual void remove(std::string_view key) = 0;
    /// Told, on the main queue, that values may have changed: by us or from outside.
    virtual Subscription onChange(std::function<void()> observer) = 0;

    /// True for true, a number other than 0, and the texts "YES", "true" and "1"; false when unset.
    bool flag(std::string_view key) const;
    /// A text, or a number as text.
    std::optional<std::string> string(std::string_view key) const;
    std::optional<std::string> data(std::string_view key) const;
};

} // namespace qm
