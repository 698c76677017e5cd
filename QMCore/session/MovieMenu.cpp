/*
 * Builds the Movie submenu as a flat list of rows from one `Facts` snapshot: the user's own file
 * if there is one, the linked movies, then the commands. `chosen` overrides the rest, taking the
 * check mark from the linked movies and adding the row that leads back to them.
 */
#include "QMCore/session/MovieMenu.h"

#include "QMCore/session/MovieChoice.h"
#include "QMCore/support/Collections.h"
#include "QMCore/support/Path.h"
#include "QMCore/support/Unicode.h"

namespace qm::MovieMenu {

namespace {

using Row = MovieMenuRow;

std::string heading(const Facts& facts) {
    if (facts.chosen)
        return "The session's movies:";
    return facts.trackDecides ? "Set by Pro Tools' video track:" : "In this session:";
}

Row movieRow(const Facts& facts, const MovieFile& movie, std::string title) {
    const std::string path = movie.posixPath();
    // A chosen file carries the check mark on its own row, so no linked movie is checked beside
    // it.
    const bool checked = !facts.chosen && facts.inUse && sameText(path, *facts.inUse);
    // The track suffix takes precedence, so an offline movie on the track isn't also marked
    // "(offline)".
    if (checked && facts.trackDecides)
        title += " (on the video track)";
    else if (!movie.online)
        title += " (offline)";
    // The only movie is the one in use already, unless a file was chosen in its place.
    const bool isAlternative = facts.movies.size() > 1 || facts.chosen;
    // A row that can't be picked is still listed. While the track decides, all the movie rows are
    // disabled, even online ones.
    return {.kind = Row::Movie{path},
            .title = std::move(title),
            .checked = checked,
            .enabled = movie.online && !facts.trackDecides && isAlternative};
}

} // namespace

std::vector<MovieMenuRow> rows(const Facts& facts) {
    std::vector<Row> all;
    if (facts.chosen) {
        all.push_back(
            {.kind = Row::Chosen{}, .title = Path(*facts.chosen).name() + " (chosen by you)", .checked = true});
        all.push_back({Row::Separator{}});
    }

    // A sole movie gets no heading; none at all gets a note in place of the rows.
    if (facts.movies.empty())
        all.push_back({Row::Note{}, "No movie read from the Pro Tools session"});
    else if (facts.movies.size() > 1)
        all.push_back({Row::Note{}, heading(facts)});
    const auto names =
        MovieChoice::names(mapped(facts.movies, [](const MovieFile& movie) { return movie.posixPath(); }));
    // `names` holds one title per movie in the same order, so one index serves both lists.
    for (std::size_t index = 0; index < names.size(); ++index)
        all.push_back(movieRow(facts, facts.movies[index], names[index]));

    all.push_back({Row::Separator{}});
    all.push_back({.kind = Row::Choose{}, .title = std::string(chooseTitle), .enabled = facts.canChoose});
    if (facts.chosen)
        all.push_back({.kind = Row::Back{}, .title = std::string(backTitle), .enabled = true});
    return all;
}

std::string settingsLine(Choosing choosing) {
    if (!choosing.canChoose)
        return "Open a Pro Tools session first.";
    return choosing.chosen ? "Shown for this session, whatever Pro Tools links."
                           : "Any movie file, for when Pro Tools doesn't list yours.";
}

} // namespace qm::MovieMenu
