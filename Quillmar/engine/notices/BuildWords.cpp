/*
 * Puts the log's words on the build and the machine together from the bundle's and the machine's
 * facts; both line builders get theirs from build() and macOS(), so a fallback changed there shows
 * in both lines.
 */
#include "Quillmar/engine/notices/BuildWords.h"

#include <fmt/core.h>

namespace qm::BuildWords {

std::string build(const host::Bundle& bundle) {
    return bundle.buildVersion().value_or("dev");
}

std::string macOS(const host::MachineFacts& machine) {
    const std::string system = machine.systemName + " " + machine.systemVersion;
    return machine.systemBuild.empty() ? system : fmt::format("{} ({})", system, machine.systemBuild);
}

std::string buildLine(const host::Bundle& bundle, const host::MachineFacts& machine) {
    // The Rosetta words bring their own leading space, since they follow the architecture without
    // a dot.
    return fmt::format("Quillmar build {} ({}) · {} · {} · {}{}", build(bundle), bundle.shortVersion().value_or("?"),
                       macOS(machine), machine.model.empty() ? "?" : machine.model, machine.architecture,
                       machine.translated ? " under Rosetta" : "");
}

std::string buildShort(const host::Bundle& bundle, const host::MachineFacts& machine) {
    return fmt::format("build {} · {}", build(bundle), macOS(machine));
}

} // namespace qm::BuildWords
