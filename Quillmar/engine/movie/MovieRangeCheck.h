#pragma once

#include "Quillmar/engine/EngineContext.h"
#include "Quillmar/engine/movie/MovieInUse.h"
#include "Quillmar/engine/movie/MovieStart.h"
#include "Quillmar/engine/picture/PictureContent.h"
#include "Quillmar/engine/sends/MappedSend.h"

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
