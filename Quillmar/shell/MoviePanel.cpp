/*
 * Runs a file chooser limited to common video extensions and hands the chosen path to the engine;
 * a chooser that yields no path leaves the engine untouched, so the movie in use stays.
 */
#include "Quillmar/shell/MoviePanel.h"

#include "Quillmar/engine/FollowEngine.h"
#include "Quillmar/shell/FileChooser.h"

#include <fmt/core.h>

namespace qm::MoviePanel {

void choose(FollowEngine& engine) {
    const FileChooser chooser{
        .title = "Choose Movie",
        .message = fmt::format("Shown for the open Pro Tools session. {} is the way back.", MovieMenu::backTitle),
        .prompt = "Use This Movie",
        .typeName = "Movies",
        .extensions = {"mxf", "mov", "mp4", "m4v", "qt", "avi", "mpg", "mpeg", "m2v", "m2ts", "mts", "dv", "mkv"}};
    if (const std::optional<Path> file = chooser.run())
        engine.chooseMovieFile(*file);
}

} // namespace qm::MoviePanel
