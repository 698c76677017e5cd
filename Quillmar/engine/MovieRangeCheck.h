#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/MappedSend.h"
#include "Quillmar/engine/MovieInUse.h"
#include "Quillmar/engine/MovieStart.h"
#include "Quillmar/engine/PictureContent.h"

namespace qm {

/// Says so, on the picture and in the menu, when no clip of the send lies inside the movie.
class MovieRangeCheck {
public:
    struct Sources {
        const MappedSend& mapped;
        const MovieInUse& movie;
        const MovieStart& start;
    };

    MovieRangeCheck(const EngineContext& context, const Sources& sources, PictureContent& content)
        : context(context), mapped(sources.mapped), movie(sources.movie), start(sources.start), content(content) {}

    void checkMovieRange();
    void forget();

private:
    void noteInside();

    const EngineContext& context;
    const MappedSend& mapped;
    const MovieInUse& movie;
    const MovieStart& start;
    PictureContent& content;

    std::optional<std::string> rangeMenuNote;
};

} // namespace qm
