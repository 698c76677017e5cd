#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace qm {

/// A question or a message in a modal window. All its texts are plain.
///
///     if (Alert{.title = "Clear all proxies?", .buttons = {"Clear", "Cancel"}, .destructive = true}.run().button == 0)
///
/// A screen reader hears it by its title.
struct Alert {
    static constexpr int iconSide = 56;

    struct Answer {
        /// An index into `buttons`.
        std::size_t button = 0;
        bool suppressed = false;
    };

    std::string title;
    std::string text = {};
    /// Return presses the first. Escape and closing the window press "Cancel", or else the last.
    std::vector<std::string> buttons = {"OK"};
    /// The first button does what can't be undone, so Return presses "Cancel", which has the focus.
    bool destructive = false;
    /// The title of a check box, such as "Don't ask again".
    std::optional<std::string> suppression = std::nullopt;
    /// Shown below the text, and given the keyboard if it takes it. It is only borrowed, so it can be read afterwards.
    QWidget* accessory = nullptr;
    /// The control that asked, which has the focus again once the alert is answered. Without one the focus goes back
    /// to wherever it was.
    QWidget* opener = nullptr;

    /// Brings it to the front and waits for the answer. The main queue runs meanwhile.
    Answer run() const;
};

} // namespace qm
