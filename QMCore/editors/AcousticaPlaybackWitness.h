#pragma once

#include <optional>
#include <utility>

namespace qm {

/// Tells from successive readings of one document's cursor whether it is playing, which Acoustica doesn't show.
template <class Key>
class AcousticaPlaybackWitness {
public:
    /// The document now in front, if any. A look at another one is forgotten.
    void saw(const std::optional<Key>& key) {
        if (since && since->key != key)
            since.reset();
    }

    /// Whether the cursor has advanced at between half and twice real time since the last look at this document.
    bool look(const Key& key, double cursor, double now) {
        const std::optional<Look> last = std::exchange(since, Look{key, cursor, now});
        if (!last || last->key != key)
            return false;
        const double passed = now - last->at;
        const double advanced = cursor - last->cursor;
        return passed > 0 && advanced >= 0.5 * passed && advanced <= 2 * passed;
    }

private:
    struct Look {
        Key key;
        double cursor;
        double at;
    };

    std::optional<Look> since;
};

} // namespace qm
