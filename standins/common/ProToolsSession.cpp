/*
 * Converts a session to and from JSON, and builds one up through chained calls. The describe
 * overloads pair each key with a field, and the same overloads serve both directions: given a
 * Reader they fill the fields from JSON, given a Writer they copy the fields into JSON. Lists of
 * records lead back into read or write, so tracks bring their clips along. After reading, fromJson
 * checks what spans several fields, while toJson writes the session unchecked.
 */
#include "standins/common/ProToolsSession.h"

#include "QMCore/support/Collections.h"

#include <utility>

namespace qm::standin {
namespace {

using Session = ProToolsSession;

// Each record names its keys once, for reading and for writing.
void describe(Session::Clip& clip, auto& field) {
    field("name", clip.name);
    field("start", clip.start);
    field("end", clip.end);
}

void describe(Session::Track& track, auto& field) {
    field("name", track.name);
    field("clips", track.clips);
    field("fades", track.fades);
    field("channels", track.channels);
    field("selected", track.selected);
}

void describe(Session::Movie& movie, auto& field) {
    field("path", movie.path);
    field("length", movie.length);
    field("start", movie.start);
    field("rate", movie.rate);
    field("online", movie.online);
}

void describe(Session::VideoClip& clip, auto& field) {
    field("movie", clip.movie);
    field("start", clip.start);
    field("duration", clip.duration);
    field("offset", clip.offset);
}

// A field left out here is neither written nor read, so it would come back from a round trip with
// its default.
void describe(Session& session, auto& field) {
    field("name", session.name);
    field("path", session.path);
    field("rate", session.rate);
    field("sampleRate", session.sampleRate);
    field("start", session.start);
    field("tracks", session.tracks);
    field("in", session.in);
    field("out", session.out);
    field("linkTrackAndEditSelection", session.linkTrackAndEditSelection);
    field("movies", session.movies);
    field("videoTrack", session.videoTrack);
    field("ptslVersion", session.ptslVersion);
    field("paged", session.paged);
}

/// A missing key leaves its default.
struct Reader {
    // The record starts out with its members' defaults, and describe then overwrites those whose
    // keys are there. Faults gather in the reader's fields, and finish settles whether the record
    // or an error comes back.
    template <class Record>
    static Result<Record> read(const Json& json) {
        Reader reader{JsonFields(json)};
        Record record;
        describe(record, reader);
        return reader.fields.finish(std::move(record));
    }

    template <class T>
    void operator()(std::string_view key, T& value) {
        // The value still holds its default here: without "rate", a session keeps "24".
        value = fields.optional<T>(key).value_or(value);
    }
    // Unlike the general case, a missing key gives an absent value, which for a movie's rate means
    // the session's.
    void operator()(std::string_view key, std::optional<std::string>& value) {
        value = fields.optional<std::string>(key);
    }
    template <class Record>
    void operator()(std::string_view key, std::vector<Record>& records) {
        for (const Json& element : fields.optional<Json::Array>(key).value_or(Json::Array())) {
            // A bad element is reported under the list's key and the loop goes on. The description
            // nests, so a fault in a clip is told within that of its track.
            if (auto record = read<Record>(element))
                records.push_back(std::move(*record));
            else
                fields.reject(key, "holds a fault: " + record.error().description);
        }
    }

    JsonFields fields;
};

struct Writer {
    template <class Record>
    static Json write(Record record) {
        // The record is a copy because describe takes its fields by non-const reference, while
        // toJson is const.
        Writer writer;
        describe(record, writer);
        return std::move(writer.json);
    }

    template <class T>
    void operator()(std::string_view key, T& value) {
        json.set(key, value);
    }
    void operator()(std::string_view key, std::optional<std::string>& value) { json.setIfPresent(key, value); }
    template <class Record>
    void operator()(std::string_view key, std::vector<Record>& records) {
        json.set(key, mapped(records, write<Record>));
    }

    Json json;
};

} // namespace

Result<ProToolsSession> ProToolsSession::fromJson(const Json& json) {
    auto session = Reader::read<Session>(json);
    if (!session)
        return session;
    if (session->sampleRate < 1)
        return fail("the sample rate must be above 0");
    // With two movies, the indexes 0 and 1 pass, but -1 and 2 fail; without movies, any clip
    // fails.
    for (const VideoClip& clip : session->videoTrack)
        if (clip.movie < 0 || clip.movie >= std::ssize(session->movies))
            return fail("a clip on the video track names no linked movie");
    return session;
}

Json ProToolsSession::toJson() const {
    return Writer::write(*this);
}

ProToolsSession& ProToolsSession::addTrack(Track track) {
    tracks.push_back(std::move(track));
    return *this;
}

ProToolsSession& ProToolsSession::link(Movie movie) {
    movies.push_back(std::move(movie));
    return *this;
}

ProToolsSession& ProToolsSession::place(Movie movie, std::int64_t frame) {
    // The index is the movie's future place, so it must be taken before link() appends: after two
    // movies, the new one gets 2. The length, too, is read before the movie is moved away. Placing
    // the same movie twice links it twice.
    videoTrack.push_back({.movie = std::ssize(movies), .start = frame, .duration = movie.length});
    return link(std::move(movie));
}

ProToolsSession& ProToolsSession::select(std::int64_t from, std::int64_t to) {
    in = from;
    out = to;
    return *this;
}

} // namespace qm::standin
