#pragma once

#include "QMCore/session/MovieFile.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qm {

/// One row of the status menu's Movie submenu.
struct MovieMenuRow {
    /// Picks this linked movie.
    struct Movie {
        std::string posixPath;
        bool operator==(const Movie&) const = default;
    };
    /// A heading or an explanation.
    struct Note {
        bool operator==(const Note&) const = default;
    };
    /// Names the file that the user chose.
    struct Chosen {
        bool operator==(const Chosen&) const = default;
    };
    struct Separator {
        bool operator==(const Separator&) const = default;
    };
    /// Opens the file chooser.
    struct Choose {
        bool operator==(const Choose&) const = default;
    };
    /// Returns to the session's movie.
    struct Back {
        bool operator==(const Back&) const = default;
    };
    using Kind = std::variant<Movie, Note, Chosen, Separator, Choose, Back>;

    Kind kind;
    std::string title = {};
    bool checked = false;
    bool enabled = false;

    bool operator==(const MovieMenuRow&) const = default;
};

namespace MovieMenu {

inline constexpr std::string_view chooseTitle = "Choose Movie…";
inline constexpr std::string_view backTitle = "Use the Session's Movie";

struct Facts {
    std::vector<MovieFile> movies = {};
    /// The POSIX paths of the movie in use and of the file that the user chose for this session.
    std::optional<std::string> inUse = std::nullopt;
    std::optional<std::string> chosen = std::nullopt;
    /// Whether Pro Tools' video track decides among the linked movies.
    bool trackDecides = false;
    bool canChoose = false;
};

struct Choosing {
    bool chosen = false;
    bool canChoose = false;
};

std::vector<MovieMenuRow> rows(const Facts& facts);
/// The explanation beside the movie choice in Settings.
std::string settingsLine(Choosing choosing);

} // namespace MovieMenu

} // namespace qm
