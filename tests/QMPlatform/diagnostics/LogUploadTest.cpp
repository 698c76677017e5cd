/*
 * Runs a log upload against a fake HTTP client and compares the id or the failure words that come
 * out with a table. Each case sends a small zip, answers the request by hand and reads the outcome
 * from the callback. The other tests call the text and settings helpers directly, with no client.
 */
#include "QMPlatform/diagnostics/LogUpload.h"

#include "QMCore/support/Unicode.h"
#include "tests/support/FakeHttpClient.h"
#include "tests/support/ScratchFolder.h"

#include <gmock/gmock.h>

namespace qm::testing {
namespace {

using host::HttpError;
using host::HttpReply;

TEST(LogUpload, EachAnswerGetsItsWordsAndOnlyPassingFailuresARetry) {
    struct Case {
        // Holds either a reply or a transport error, so both kinds of failure pass through the
        // same loop.
        host::HttpResult answer;
        std::string words;
        bool retry = false;
    };
    // Title and detail are joined by a bar here, as the loop below joins them, so one string can
    // check both.
    const std::string unreadable = "The log couldn't be sent|the log drop gave an answer it couldn't read.";
    const std::string safe = "Your log is packed and nothing is lost. ";
    // Status 200 alone isn't success: "ok" must be a real true (the number 1 is refused) and an id
    // must be there. A 404 offers no retry, while a 429 and a timeout do.
    const Case cases[]{
        {HttpReply{200, R"({"ok": true, "id": "a1"})"}, "a1"},
        {HttpReply{200, R"({"ok": true})"}, unreadable},
        {HttpReply{200, R"({"ok": 1, "id": "a1"})"}, unreadable},
        {HttpReply{200, "<html>"}, unreadable},
        {failWith(HttpError{HttpError::Kind::notHttp, "?"}), unreadable},
        {HttpReply{404, "[]"}, "The log couldn't be sent|the log drop refused it (404: no reason given)."},
        {HttpReply{429, ""},
         "Your log wasn't sent|The log drop is busy right now (429).\n\n" + safe +
             "Choose Try Again in a minute, or keep the zip to email later.",
         true},
        {failWith(HttpError{HttpError::Kind::other, "It timed out."}),
         "Your log wasn't sent|It timed out.\n\n" + safe + "Choose Try Again, or keep the zip to email later.", true}};

    const ScratchFolder scratch;
    const host::PosixFileSystem files;
    for (const Case& each : cases) {
        // A new client for each case keeps this send's request at index 0.
        FakeHttpClient http;
        std::optional<LogUpload::Outcome> outcome;
        const Subscription sending = LogUpload::send(scratch.write("a.zip", "PK"), {}, {}, files, http,
                                                     [&](LogUpload::Outcome told) { outcome = std::move(told); });
        http.answer(0, each.answer);
        ASSERT_TRUE(outcome);
        // A success has no failure words, so the default value stands in and its retry flag must
        // be false.
        const auto words = *outcome ? LogUpload::FailureWords{} : LogUpload::failureWords(outcome->error());
        EXPECT_EQ(*outcome ? (*outcome)->id : words.title + "|" + words.detail, each.words);
        EXPECT_EQ(words.retry, each.retry) << each.words;
    }
}

TEST(LogUpload, HeadersAreCutByCharactersAndCannotBreakOut) {
    // Seven characters are kept after the leading space is dropped: e with its accent, space, a,
    // the CR LF pair, X, colon, space. The line break comes out as %0D%0A, so it can't start a
    // header of its own.
    EXPECT_EQ(LogUpload::encoded(" e\u0301 a\r\nX: ~y", 7), "e%CC%81%20a%0D%0AX%3A%20");
    // This is 500 characters but more bytes, since é takes two in UTF-8. One character more forces
    // the cut, and 448 letters plus the 52 characters of the closing remark make 500 again.
    const std::string longest = std::string(499, 'a') + "é";
    EXPECT_EQ(LogUpload::notePreview(longest + "\n"), longest);
    EXPECT_EQ(LogUpload::notePreview(longest + "b"),
              std::string(448, 'a') + " … (cut here: the whole note is Note.txt in the zip)");
}

TEST(LogUpload, NeedsACompleteAddressAndBothBundleSettings) {
    EXPECT_TRUE(LogUpload::looksLikeEmail(" zoë@post.example\n"));
    // In order: no @, two of them, nothing before it, no dot after it, a dot right after it, a dot
    // at the end, a space inside, and 121 characters in total.
    for (const std::string& typed : std::vector<std::string>{"a.b", "a@b@c.d", "@c.d", "a@cd", "a@.cd", "a@cd.",
                                                             "a b@c.d", std::string(117, 'a') + "@c.d"})
        EXPECT_FALSE(LogUpload::looksLikeEmail(typed)) << typed;

    const auto target = [](std::string url, std::string key) {
        return LogUpload::Target::fromBundle({Path(), {{"QMLogUploadURL", url}, {"QMLogUploadKey", key}}});
    };
    // The key keeps its leading space: it is taken over untrimmed.
    EXPECT_EQ(target("https://example.com/logs", " k"), (LogUpload::Target{"https://example.com/logs", " k"}));
    EXPECT_FALSE(target("https://example.com/logs", ""));
    EXPECT_FALSE(target("not an address", "k"));
}

} // namespace
} // namespace qm::testing
