#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

/// A text read out of the raw bytes it was written in, each of its bytes with the raw bytes it came from, so that
/// what is found in the plain text can be rewritten in the raw one.
class DecodedText {
public:
    struct Span {
        std::size_t begin = 0;
        std::size_t end = 0;
    };
    /// A span of the text and what stands for it.
    struct Edit {
        Span span;
        std::string with;
    };

    /// As it is, the raw bytes at `offset` of a longer text.
    explicit DecodedText(std::string_view raw, std::size_t offset = 0);

    const std::string& text() const { return plain; }
    /// Where a span of the text was written: from where its first byte came from to where its last did.
    Span raw(Span span) const;
    /// The bytes of a span, each with where it came from.
    DecodedText slice(Span span) const;
    /// With each edit's span replaced, of edits that meet the first and then the longest; what replaces a span came
    /// from all its raw bytes.
    DecodedText rewritten(const std::vector<Edit>& unordered) const;

    /// The escapes that JSON writes in a string (`\"`, `\n`, `\u00e9`, ...), read.
    DecodedText withJsonEscapesRead() const;
    /// The spellings a path is written in, read as a plain path: `\/` and `\u` as JSON may write them in any text, a
    /// shell's `\ `, an address's `+` in a query and percent escapes of any case and depth, a file server's address as
    /// the path its share is mounted at (`afp://nas.local /Volumes/Osprey Share/x.mov`), and a path that Windows writes
    /// from the top of its disk (`D:\Jobs\x.wav` as `/Jobs/x.wav`).
    DecodedText plainly() const;

    /// The raw text with each edit's raw span replaced, as `rewritten` replaces them.
    static std::string rewrite(std::string_view raw, std::vector<Edit> edits);

private:
    DecodedText() = default;
    Span rawOf(std::size_t byte) const;

    std::string plain;
    std::size_t offset = 0;
    std::size_t rawEnd = 0;
    /// Of each byte; none where each byte is the raw one at its place.
    std::vector<Span> toRaw;
};

} // namespace qm
