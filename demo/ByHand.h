#pragma once

#include <string>

namespace qm::demo {

/// Sets the scene on the user's display and leaves it to them, until they quit Quillmar. Throws when anything fails.
void runByHand(const std::string& editor);

} // namespace qm::demo
