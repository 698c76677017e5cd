#pragma once

#include "Quillmar/settings/FormControls.h"

#include <string>

namespace qm {

/// Shows a longer explanation in a popover, until the next click or Escape.
class InfoButton final : public SymbolButton {
public:
    InfoButton();

    std::string explanation;
};

} // namespace qm
