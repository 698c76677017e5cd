/*
 * Small templates over standard containers that report a missing result as false, an empty
 * optional or a null pointer, so callers compare no iterators. Results are mostly copies;
 * firstWhere instead points into the caller's range, and append changes its first argument.
 */
#pragma once

#include <algorithm>
#include <iterator>
#include <optional>
#include <type_traits>
#include <vector>

namespace qm {

template <class Range, class Value>
bool holds(const Range& range, const Value& value) {
    return std::find(std::begin(range), std::end(range), value) != std::end(range);
}

/// A copy of a map's value for a key.
template <class Map, class Key>
std::optional<typename Map::mapped_type> lookUp(const Map& map, const Key& key) {
    const auto found = map.find(key);
    if (found == map.end())
        return std::nullopt;
    return found->second;
}

/// The first element that passes the test, or null.
template <class Range, class Test>
auto* firstWhere(Range& range, Test test) {
    const auto found = std::find_if(std::begin(range), std::end(range), test);
    // The pointer aims at the element itself, so it dangles once a vector that holds the element
    // grows or erases it.
    return found == std::end(range) ? nullptr : &*found;
}

template <class Range, class Transform>
auto mapped(const Range& range, Transform transform) {
    // Decaying the type lets a transform that returns a reference still fill a vector of values.
    std::vector<std::decay_t<decltype(transform(*std::begin(range)))>> results;
    results.reserve(std::size(range));
    for (const auto& element : range)
        results.push_back(transform(element));
    return results;
}

template <class T, class Test>
std::vector<T> filtered(const std::vector<T>& elements, Test test) {
    std::vector<T> kept;
    std::copy_if(elements.begin(), elements.end(), std::back_inserter(kept), test);
    return kept;
}

template <class T>
void append(std::vector<T>& elements, std::vector<T> more) {
    // `more` is this function's own vector, so moving its elements out is harmless even when a
    // vector is appended to itself.
    elements.insert(elements.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
}

} // namespace qm
