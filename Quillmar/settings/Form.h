#pragma once

#include "Quillmar/settings/FormText.h"
#include "Quillmar/settings/Live.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace qm {

/// A row's label.
struct Titled {
    std::string title;
    /// A short caption under the title, and its colour.
    std::optional<std::string> line = std::nullopt;
    Ink color = Ink::secondary;
    /// A longer explanation behind an information button.
    std::optional<std::string> info = std::nullopt;
    /// What that button is named after, where the title tells how something stands and so changes.
    std::optional<std::string> subject = std::nullopt;
};

} // namespace qm

/// Builds a grouped form from a description of what it shows. The widgets are made once and then brought up to date in
/// place, so the focus, the text cursor and the scroll position outlive every redraw.
namespace qm::Form {

struct Item {
    /// Taken over by the item that this one is put into.
    QWidget* widget = nullptr;
    std::function<void()> refresh = [] {};
};
using Items = std::vector<Item>;

struct Caption {
    std::string text;
    Ink ink = Ink::secondary;
};

struct Button {
    std::string title;
    bool enabled = true;
    std::string help = {};
};

struct RadioRow {
    std::string name;
    std::string detail;
    bool enabled = true;
};

/// Sections, one below the other.
Item sections(Items items);
/// A header over a card of rows.
Item section(std::string_view header, Items rows, std::string_view footer = {});
/// Several items in one row: from the top down, or side by side at the right.
Item column(Items items, int spacing);
Item line(Items items);

/// While it is hidden, nothing that it shows is asked for.
Item shownWhen(Live<bool> shown, Item item);
Item onAppear(std::function<void()> action, Item item);

/// A label, with a control or a value at the right of its title.
Item row(Live<Titled> label, Item control = {});
Item caption(Live<Caption> caption);
/// One line that takes whatever width is left, and drops its middle when that is too little.
Item shortCaption(Live<Caption> caption);
Item value(Live<std::string> text);
/// Of a fraction from 0 to 1.
Item progressBar(Live<double> fraction);

Item button(Live<Button> button, std::function<void()> action);
Item toggle(const Binding<bool>& binding);
/// Hands on every change as it is typed.
Item textField(const Binding<std::string>& binding);
Item radioButton(const Live<RadioRow>& row, Live<bool> chosen, std::function<void()> choose);
/// The binding is to a position among the titles; one outside them selects nothing.
Item popUp(Live<std::vector<std::string>> titles, const Binding<int>& binding);
Item segments(const std::vector<std::string>& titles, const Binding<int>& binding);

/// What a picker offers, in order.
template <class T>
struct Choices {
    Choices(std::initializer_list<std::pair<std::string_view, T>> rows) {
        for (const auto& [words, value] : rows)
            add(words, value);
    }
    /// Each under its own title().
    template <std::size_t count>
    Choices(const std::array<T, count>& cases) {
        for (const T value : cases)
            add(title(value), value);
    }

    void add(std::string_view words, T value) {
        titles.emplace_back(words);
        values.push_back(value);
    }

    Binding<int> positions(Binding<T> binding) const {
        return {[values = values, get = binding.get] {
                    return static_cast<int>(std::ranges::find(values, get()) - values.begin());
                },
                [values = values, set = binding.set](int position) { set(values.at(position)); }};
    }

    std::vector<std::string> titles;
    std::vector<T> values;
};

template <class T>
Item popUp(Binding<T> binding, const std::type_identity_t<Choices<T>>& choices) {
    return popUp(choices.titles, choices.positions(std::move(binding)));
}

template <class T>
Item segments(Binding<T> binding, const std::type_identity_t<Choices<T>>& choices) {
    return segments(choices.titles, choices.positions(std::move(binding)));
}

} // namespace qm::Form
