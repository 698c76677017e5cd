/*
 * Joins GoogleTest's fixture with EngineRig, so that engine tests share the rig, the log checks
 * and the matchers named here. A test usually calls startFollowing(), moves the rig along and then
 * looks at the window or the log.
 */
#pragma once

#include "QMCore/support/Text.h"
#include "tests/support/EngineRig.h"

#include <gmock/gmock.h>

namespace qm::testing {

using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::Optional;
using ::testing::StartsWith;

/// A failed test prints the engine's log.
class EngineTest : public ::testing::Test, public EngineRig {
protected:
    void TearDown() override {
        if (HasFailure())
            ADD_FAILURE() << "The log:\n" << join(logLines(), "\n");
    }

    /// Whether lines that hold these texts were logged in this order, among others.
    ::testing::AssertionResult loggedInOrder(std::initializer_list<std::string_view> texts) const {
        // A line can use up one text at most, so two texts need two lines. On failure next points
        // at the first text not found; it is read in that case only, since << binds tighter than
        // ?:.
        const auto* next = texts.begin();
        for (const std::string& line : logLines())
            if (next != texts.end() && contains(line, *next))
                ++next;
        return next == texts.end() ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "no " << *next;
    }

    void startFollowing() {
        switchOn();
        send();
        // Later log checks then see only what comes after the send.
        forgetLog();
    }

    template <class Field>
    void set(Field AppSettings::*field, std::type_identity_t<Field> value) {
        // type_identity_t takes the field's type from the pointer alone, so the value converts to
        // it.
        engine().update([&](AppSettings& settings) { settings.*field = value; });
        scheduler.runUntilIdle();
    }
};

/// For the picture's shownTime().
inline auto Shows(double movieSeconds, double within = 0.001) {
    return Optional(DoubleNear(movieSeconds, within));
}

} // namespace qm::testing
