#pragma once

#include <string>

namespace qm::demo {

/// Works one send with the pointer on a display of its own, checks the frames that show, saves screenshots in
/// build/demo and prints Quillmar's log. Throws when anything fails.
void runScripted(const std::string& editor);

} // namespace qm::demo
