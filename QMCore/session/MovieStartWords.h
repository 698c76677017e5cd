#pragma once

#include "QMCore/model/AppSettings.h"

#include <string>

/// Says where a movie's start timecode came from.
namespace qm::MovieStartWords {

struct OwnTimecode {
    /// The setting that allows the movie's own timecode.
    bool on = false;
    bool movieHasTimecode = false;
    AppSettings::MovieStartSource source = AppSettings::MovieStartSource::assumed;
};

/// Follows the start timecode; empty when Pro Tools placed the movie.
std::string menuSuffix(AppSettings::MovieStartSource source);
/// What the setting does for the current movie.
std::string ownTimecodeLine(OwnTimecode state);

} // namespace qm::MovieStartWords
