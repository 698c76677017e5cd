/*
 * Posts a packed log over HTTP and puts the result into words for the user. send builds the
 * request from the zip's bytes and the sender's details, and outcomeOf maps the reply to a receipt
 * or to one of the Failure alternatives, which description and failureWords then turn into text.
 * No state is kept between calls, so a retry is simply another send that reads the zip again.
 */
#include "QMPlatform/diagnostics/LogUpload.h"

#include "QMCore/support/Json.h"
#include "QMCore/support/Regex.h"
#include "QMCore/support/Text.h"
#include "QMCore/support/Unicode.h"
#include "QMCore/support/Variant.h"

#include <fmt/core.h>

namespace qm::LogUpload {
namespace {

// Serves both as the limit in looksLikeEmail and as the cut in request, so an address that passed
// the check reaches its header whole.
constexpr std::size_t emailMax = 120;
// The percent sign isn't among these, so it is escaped too and the encoding can be undone without
// ambiguity.
constexpr std::string_view plain = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_.";

Failure failureOf(const host::HttpError& error) {
    switch (error.kind) {
    case host::HttpError::Kind::offline:
        return Offline{};
    case host::HttpError::Kind::notHttp:
        return BadReply{};
    case host::HttpError::Kind::other:
        break;
    }
    return Network{error.description};
}

Outcome outcomeOf(const host::HttpResult& reply) {
    if (!reply)
        return failWith(failureOf(reply.error()));
    // A body that isn't JSON becomes an empty value, so an error page in HTML still ends as
    // Refused with its status, and a 200 with such a page ends as BadReply.
    const Json body = Json::parse(reply->body).value_or(Json());
    if (reply->status != 200)
        return failWith(Refused{reply->status, body["error"].as<std::string>().value_or("no reason given")});
    const auto id = body["id"].as<std::string>();
    // An absent "ok" differs from true as well, so a 200 counts as sent just when the body
    // confirms it and carries a receipt.
    if (body["ok"].as<bool>() != true || !id)
        return failWith(BadReply{});
    return Sent{*id};
}

} // namespace

std::optional<Target> Target::fromBundle(const host::Bundle& bundle) {
    static const Regex address(R"([A-Za-z][A-Za-z0-9+.-]*://\S+)");
    const auto key = bundle.text("QMLogUploadKey");
    const auto url = bundle.text("QMLogUploadURL");
    if (!key || !url || !address.wholeMatch(*url))
        return std::nullopt;
    return Target{.url = *url, .key = *key};
}

Result<host::HttpRequest> request(const Path& zip, const Target& to, const Sender& sender,
                                  const host::FileSystem& files) {
    return files.read(zip).map([&](std::string bytes) {
        return host::HttpRequest{.method = host::HttpRequest::Method::post,
                                 .url = to.url,
                                 .headers = {{"Content-Type", "application/zip"},
                                             {"X-QM-Key", to.key},
                                             {"X-QM-Name", encoded(sender.name, 40)},
                                             {"X-QM-Build", encoded(sender.build, 20)},
                                             {"X-QM-macOS", encoded(sender.macOS, 40)},
                                             {"X-QM-Note", encoded(notePreview(sender.note), noteMax)},
                                             {"X-QM-Email", encoded(sender.email, emailMax)}},
                                 .body = std::move(bytes),
                                 .timeout = 90};
    });
}

Subscription send(const Path& zip, const Target& to, const Sender& sender, const host::FileSystem& files,
                  host::HttpClient& session, std::function<void(Outcome)> done) {
    const auto post = request(zip, to, sender, files);
    if (!post) {
        // Runs before send returns, so the callback can't count on the caller holding the
        // Subscription yet.
        done(failWith(post.error()));
        return {};
    }
    return session.send(
        *post, {.onDone = [done = std::move(done)](const host::HttpResult& reply) { done(outcomeOf(reply)); }});
}

std::string description(const Failure& failure) {
    return match(
        failure,
        [](const Refused& refused) {
            return fmt::format("the log drop refused it ({}: {})", refused.status, refused.reason);
        },
        [](const Network& network) { return network.text; },
        [](NotSetUp) { return std::string("this build has no log drop set up"); },
        [](Offline) { return std::string("this Mac isn't online"); },
        [](BadReply) { return std::string("the log drop gave an answer it couldn't read"); },
        [](const Error& error) { return error.description; });
}

FailureWords failureWords(const Failure& failure) {
    const auto advice = [](std::string_view tryAgain) {
        return fmt::format("Your log is packed and nothing is lost. {}, or keep the zip to email later.", tryAgain);
    };
    const std::string notSent = "Your log wasn't sent";
    if (const auto* network = std::get_if<Network>(&failure))
        return {.title = notSent, .detail = network->text + "\n\n" + advice("Choose Try Again"), .retry = true};
    if (std::holds_alternative<Offline>(failure))
        return {.title = notSent + ": this Mac isn't online",
                .detail = advice("Connect to the internet and choose Try Again"),
                .retry = true};
    // A 429 or a 503 may pass, so a retry is offered. A 403 falls through to the last return,
    // where retry stays false, as do NotSetUp, BadReply and a file Error.
    if (const auto* refused = std::get_if<Refused>(&failure);
        refused && (refused->status == 429 || refused->status >= 500))
        return {.title = notSent,
                .detail = fmt::format("The log drop is busy right now ({}).\n\n{}", refused->status,
                                      advice("Choose Try Again in a minute")),
                .retry = true};
    return {.title = "The log couldn't be sent", .detail = description(failure) + "."};
}

EmailHint emailHint(std::string_view typed) {
    if (looksLikeEmail(typed))
        return {.text = "Support answers at this address.", .ready = true};
    // EmailHint holds a view, so its text must outlive this call: a literal does, a string
    // formatted here wouldn't.
    return {.text = trimSpacesAndNewlines(typed).empty() ? "Enter your email to send your log."
                                                         : "That isn't a complete email address yet."};
}

bool looksLikeEmail(std::string_view typed) {
    const std::string address = trimSpacesAndNewlines(typed);
    const std::vector<std::string> pieces = split(address, "@");
    // Exactly one @ gives two pieces; "a@b@c" gives three and fails.
    if (characterCount(address) > emailMax || contains(address, " ") || pieces.size() != 2 || pieces[0].empty())
        return false;
    const std::string& domain = pieces[1];
    return contains(domain, ".") && !domain.starts_with('.') && !domain.ends_with('.');
}

std::string encoded(std::string_view text, std::size_t max) {
    std::string value;
    // The limit counts characters before escaping, so the value can grow beyond it: a precomposed
    // "é" is one character but two UTF-8 bytes, written as %C3%A9. The cast keeps bytes above 7F
    // from being formatted as negative numbers where char is signed.
    for (const char byte : firstCharacters(trimSpacesAndNewlines(text), max))
        if (plain.find(byte) != std::string_view::npos)
            value += byte;
        else
            value += fmt::format("%{:02X}", static_cast<unsigned char>(byte));
    return value;
}

std::string notePreview(std::string_view note) {
    constexpr std::string_view cutNotice = " … (cut here: the whole note is Note.txt in the zip)";
    std::string whole = trimSpacesAndNewlines(note);
    if (characterCount(whole) <= noteMax)
        return whole;
    // The notice takes 52 of the 500 characters, so a longer note keeps its first 448 and the
    // result just fits noteMax. The cut in encoded then leaves the notice whole. Bytes wouldn't do
    // for the sum, as "…" takes three of them.
    return firstCharacters(whole, noteMax - characterCount(cutNotice)).append(cutNotice);
}

} // namespace qm::LogUpload
