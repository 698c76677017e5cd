// libFuzzer's way in. `./run fuzz` starts it, naming the target in QM_FUZZ_TARGET.

#include "QMCore/support/Collections.h"
#include "tests/fuzz/FuzzTargets.h"

#include <fmt/core.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

namespace qm::testing {
namespace {

// The variable is tested before it is compared, so leaving it unset ends in the same message and
// exit code 2 as naming an unknown target. The reference that comes back points into the table
// behind fuzzTargets(), which must therefore last as long as the fuzzing.
const FuzzTarget& chosenTarget() {
    const char* name = std::getenv("QM_FUZZ_TARGET");
    const auto targets = fuzzTargets();
    if (const auto* target = firstWhere(targets, [&](const FuzzTarget& each) { return name && each.name == name; }))
        return *target;
    fmt::print(stderr, "QM_FUZZ_TARGET must name a folder in tests/fuzz/inputs\n");
    std::exit(2);
}

/// Puts a number at some type's limit, or no number at all, in the place of one in the text. Changing single bytes
/// hardly ever arrives at those.
bool replaceNumber(std::string& text, std::minstd_rand& random) {
    static constexpr std::array extremes{"9223372036854775807",
                                         "-9223372036854775808",
                                         "18446744073709551615",
                                         "4611686018427387904",
                                         "1099511627775",
                                         "2147483648",
                                         "0",
                                         "-1",
                                         "1e308",
                                         "-1e308",
                                         "1e-320",
                                         "nan",
                                         "inf",
                                         "null",
                                         "٣"};
    constexpr std::string_view digits = "0123456789";
    // The search starts anywhere up to the end of the text; the added 1 also keeps an empty text
    // from dividing by zero. Digits before the starting point aren't looked at, so false doesn't
    // mean that the text has none.
    const std::size_t inside = text.find_first_of(digits, random() % (text.size() + 1));
    if (inside == std::string::npos)
        return false;
    // In "x=125;" with `inside` at 3, `start` is 2 and three characters are replaced. When the
    // digits open the text, npos + 1 wraps round to 0; when they end it, the huge count is cut to
    // what is left. A sign or decimal point isn't part of the run and stays.
    const std::size_t start = text.find_last_not_of(digits, inside) + 1;
    text.replace(start, text.find_first_not_of(digits, inside) - start, extremes[random() % extremes.size()]);
    return true;
}

} // namespace
} // namespace qm::testing

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned seed) {
    std::minstd_rand random(seed);
    char* const bytes = reinterpret_cast<char*>(data);
    std::string text(bytes, size);
    // About one call in four tries a number, and falls through to libFuzzer's own mutation if none
    // was found. A text that has grown past maxSize is cut there by copy(), whose result is the
    // new size.
    if (random() % 4 == 0 && qm::testing::replaceNumber(text, random))
        return text.copy(bytes, maxSize);
    return LLVMFuzzerMutate(data, size, maxSize);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Static, so the environment is read at the first input only.
    static const auto& target = qm::testing::chosenTarget();
    target.run({reinterpret_cast<const char*>(data), size});
    return 0;
}
