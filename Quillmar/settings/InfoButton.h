#pragma once

#include "Quillmar/settings/FormControls.h"

#include <string>
#include <string_view>

namespace qm {

/// Shows a longer explanation in a popover, until the next click or Escape. A screen reader hears the explanation
/// without it, as the button's description: a popover is not among the window's accessible children.
class InfoButton final : public SymbolButton {
public:
    InfoButton();

    /// Of the row whose title it stands beside.
    void explain(std::string_view title, std::string_view text);
    const std::string& explanation() const { return explanation_; }

private:
    std::string explanation_;
};

} // namespace qm
