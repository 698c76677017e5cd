/*
 * Builds the Movie section of the Picture page: which movie is in use, how to pick another, and
 * where its picture starts. The rows are made once, while their labels, values and conditions are
 * functions that ask the engine and the settings again at each redraw. Movie picks go to the
 * engine; the timecode toggle and the typed start go to the settings through the view. The source
 * of the start decides the wording and whether the last two rows show at all. The functions hold
 * references to the view and the engine, so both must outlive the items.
 */
#include "QMCore/session/MovieStartWords.h"
#include "QMCore/support/Collections.h"
#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/settings/SettingsSections.h"
#include "Quillmar/shell/MoviePanel.h"

#include <fmt/core.h>

namespace qm::SettingsSections {
namespace {

using Source = AppSettings::MovieStartSource;
using MovieItem = MovieInUse::MovieItem;

// Stands in for the movie's name and for its start, so both rows read alike while there is nothing
// to show.
constexpr const char* notReadYet = "Read from the open Pro Tools session";

// The short line under "Starts at"; startCaption gives the longer text for the same source.
// Without a last-seen text the lastSeen case reads "(earlier)".
std::string startShort(Source source, const std::optional<std::string>& seen) {
    switch (source) {
    case Source::proTools:
        return "From the Pro Tools video track. Nothing to set.";
    case Source::lastSeen:
        return fmt::format("Where Pro Tools last had the clip ({}).", seen.value_or("earlier"));
    case Source::movie:
        return "From the movie's own timecode.";
    case Source::remembered:
        return "The start you set below.";
    case Source::assumed:
        return "Not known yet. If the picture is off, set it below.";
    }
    return {};
}

// The two optionals are used by different cases: `reason` where Pro Tools gave no position and
// something else stands in, `seen` where its last known position is used.
std::string startCaption(Source source, const std::optional<std::string>& reason,
                         const std::optional<std::string>& seen) {
    // Shared opening of the movie and remembered cases, which each add their own ending. With no
    // reason it ends in "(no reason given)".
    const std::string unplaced =
        fmt::format("Pro Tools didn't say where the movie's clip sits ({})", reason.value_or("no reason given"));
    switch (source) {
    case Source::proTools:
        return "The start is where the movie's clip sits on the Pro Tools video track, read while you work: move the "
               "clip and the picture moves with it, so there is nothing to set.";
    case Source::lastSeen:
        return fmt::format("Where Pro Tools had the movie's clip when last seen ({}). Pro Tools hasn't shown the video "
                           "track this time. If the clip has moved since, set the start below.",
                           seen.value_or("earlier"));
    case Source::movie:
        return unplaced + ", so the movie's own timecode is used.";
    case Source::remembered:
        return unplaced + ", so the start set below is used.";
    case Source::assumed:
        return "Pro Tools hasn't shown where this movie sits, and it has no timecode of its own. If the picture is "
               "off, set \"Starts at\" below.";
    }
    return {};
}

// Both conditions are needed before a start is shown: the engine is on and a movie is in use.
// startRow relies on this before it reads the engine's movieStart().
bool hasStart(const FollowEngine& engine) {
    return !engine.isOff() && engine.movieInUse().movie();
}

/// The video track doesn't give the start, so the user has a say in it.
bool startIsOpen(const FollowEngine& engine) {
    // The order matters: with the engine off or no movie, the source isn't looked at and the
    // answer is no.
    return hasStart(engine) && engine.movieStart().movieStartChoice().source != Source::proTools;
}

// Empty both when the movie's info isn't there and when the info has no timecode; callers treat
// the two alike.
std::optional<std::string> ownTimecode(const FollowEngine& engine) {
    return engine.movieInUse().movieInfo().value_or(MovieInfo()).timecode;
}

Form::Item movieRow(const MovieInUse& movie) {
    const auto label = [&movie] {
        const std::optional<MovieSource> source = movie.movieSource();
        return Titled{"Movie", source ? std::optional(source->settingsLine()) : std::nullopt};
    };
    return Form::row(label, Form::value([&movie] { return movie.movie() ? movie.movie()->name() : notReadYet; }));
}

Form::Item moviePicker(FollowEngine& engine) {
    // The picker shows only while there is a real doubt: no file chosen by hand, at least two
    // linked movies, no pick made by the track, and a movie in use. With one linked movie the row
    // stays hidden.
    const auto undecided = [&engine] {
        return !engine.movieInUse().chosenFile() && engine.session().linkedMovies().size() >= 2 &&
               !engine.session().trackPick().byTrack && engine.movieInUse().movie();
    };
    // A choice is one of the entries as they were drawn, whatever Pro Tools has linked since.
    const auto drawn = std::make_shared<std::vector<MovieItem>>();
    // Refills the shared list and returns its names in the same order, so a position in the pop-up
    // is a position in `drawn`. Offline movies are dropped first: with A offline and B and C
    // online, B is position 0.
    const auto names = [&engine, drawn] {
        *drawn = filtered(engine.movieInUse().movieItems(), [](const MovieItem& item) { return item.online; });
        return mapped(*drawn, [](const MovieItem& item) { return item.name; });
    };
    // Both functions read the list that `names` filled, so `names` has to run before them. If the
    // second of three entries is in use, the getter gives 1; choosing position 2 sends the third
    // entry's path to the engine. `at` throws on a position outside the list.
    const Binding<int> inUse{
        [drawn] { return static_cast<int>(std::ranges::find_if(*drawn, &MovieItem::inUse) - drawn->begin()); },
        [&engine, drawn](int position) { engine.chooseMovie(std::string(drawn->at(position).path), "Settings"); }};
    const Titled label{.title = "Movie in use",
                       .line = "If the picture is wrong, pick another.",
                       .info = "More than one movie is in this session, and Pro Tools didn't say which one is on the "
                               "video track. Quillmar shows the newest cut it can tell. If the picture is wrong, pick "
                               "another here, or under Movie in the menu. Your pick is remembered for this session."};
    return Form::shownWhen(undecided, Form::row(label, Form::popUp(names, inUse)));
}

// Chooses a movie file by hand, or goes back to the session's movie. The button back shows only
// while a file is chosen, as there is nothing to undo otherwise.
Form::Item anotherMovie(FollowEngine& engine) {
    const MovieInUse& movie = engine.movieInUse();
    const auto chosen = [&movie] { return movie.chosenFile().has_value(); };
    const auto label = [&movie, chosen] {
        return Titled{"Another movie",
                      MovieMenu::settingsLine({.chosen = chosen(), .canChoose = movie.canChooseMovieFile()})};
    };
    const Form::Item back =
        Form::button(Form::Button{std::string(MovieMenu::backTitle)}, [&engine] { engine.useSessionMovie(); });
    const Form::Item choose = Form::button(
        [&movie] {
            // Made anew at each redraw, because whether a file can be chosen may change while the
            // page is open.
            return Form::Button{std::string(MovieMenu::chooseTitle), movie.canChooseMovieFile()};
        },
        [&engine] { MoviePanel::choose(engine); });
    return Form::row(label, Form::line({Form::shownWhen(chosen, back), choose}));
}

Form::Item startRow(const FollowEngine& engine) {
    const auto label = [&engine] {
        // Without a start the label is the bare title, and the value beside it falls back to
        // notReadYet by the same test.
        if (!hasStart(engine))
            return Titled{"Starts at"};
        const MovieStart& start = engine.movieStart();
        const Source source = start.movieStartChoice().source;
        // Orange marks the assumed start alone, the one case where neither Pro Tools, the movie
        // nor the user has given a position.
        return Titled{.title = "Starts at",
                      .line = startShort(source, start.lastSeenText()),
                      .color = source == Source::assumed ? Ink::orange : Ink::secondary,
                      .info = startCaption(source, start.startReason(), start.lastSeenText())};
    };
    return Form::row(label, Form::value([&engine] {
                         return hasStart(engine) ? engine.movieStart().movieStartChoice().timecode : notReadYet;
                     }));
}

// Hidden while the video track gives the start, since the toggle would then have no say.
Form::Item ownTimecodeRow(SettingsView& view) {
    const FollowEngine& engine = view.services.engine;
    const auto label = [&view, &engine] {
        const std::optional<std::string> own = ownTimecode(engine);
        // A movie timecode of 01:00:00:00 gives "Use the movie's own timecode (01:00:00:00)";
        // without one the title ends before the bracket.
        return Titled{"Use the movie's own timecode" + (own ? " (" + *own + ")" : ""),
                      MovieStartWords::ownTimecodeLine({.on = view.settings().movieStartAuto,
                                                        .movieHasTimecode = own.has_value(),
                                                        .source = engine.movieStart().movieStartChoice().source})};
    };
    return Form::shownWhen([&engine] { return startIsOpen(engine); },
                           Form::row(label, Form::toggle(view.bind(&AppSettings::movieStartAuto))));
}

Form::Item startField(SettingsView& view) {
    const FollowEngine& engine = view.services.engine;
    // Typed starts are stored under the movie's path, so a file at another path has an entry of
    // its own. The path is looked up at each call, and the field follows when the movie changes.
    const auto key = [&engine] { return engine.movieInUse().movie().value_or(Path()).string(); };
    const Binding<std::string> typed{
        [&view, &engine, key] {
            // The user's stored text comes first; until there is one, the field shows the start
            // now in use.
            return lookUp(view.settings().movieStarts, key()).value_or(engine.movieStart().movieStartChoice().timecode);
        },
        [&view, key](const std::string& text) { view.edit([&](AppSettings& s) { s.movieStarts[key()] = text; }); }};
    const auto label = [&engine, text = typed.get] {
        // The text is stored as typed, even half finished. This label is what tells the user, in
        // red, that it can't be read as a timecode yet.
        if (engine.movieStart().sampleAt(text()))
            return Titled{"Movie starts at", "Remembered for this movie only."};
        return Titled{"Movie starts at", "Not a timecode yet: HH:MM:SS:FF.", Ink::red};
    };
    const auto needed = [&view, &engine] {
        // The field gives way only when the toggle is on and the movie has a timecode. With the
        // toggle on but no timecode, the user still needs it.
        return startIsOpen(engine) && !(view.settings().movieStartAuto && ownTimecode(engine));
    };
    return Form::shownWhen(needed, Form::row(label, Form::textField(typed)));
}

} // namespace

Form::Item movie(SettingsView& view) {
    FollowEngine& engine = view.services.engine;
    return Form::section("Movie", {movieRow(engine.movieInUse()), moviePicker(engine), anotherMovie(engine),
                                   startRow(engine), ownTimecodeRow(view), startField(view)});
}

} // namespace qm::SettingsSections
