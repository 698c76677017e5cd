/*
 * Builds the About window as one column of centred labels, with the version taken from the bundle
 * and the credits filled in from the libraries. The labels are added first and the window is fixed
 * to their measured height afterwards.
 */
#include "Quillmar/shell/AboutPanel.h"

#include "Quillmar/engine/notices/BuildWords.h"
#include "Quillmar/shell/Look.h"

#include <QLabel>
#include <QVBoxLayout>

#include <fmt/core.h>

namespace qm {
namespace {

constexpr int panelWidth = 380;
constexpr int aboutIconSide = 88;

// The placeholders are filled by position, so the arguments must stay in the order in which the
// text names them: FFmpeg's version and license, then Qt, then libsodium.
std::string credits(const host::Libraries& libraries) {
    return fmt::format("Send the audio, keep the picture.\n\n"
                       "Uses this system's FFmpeg {} ({}): its libraries for the picture, and its separate program for "
                       "DNxHD/HR and MXF picture. Its license and source link are in "
                       "Quillmar.app/Contents/Resources/ffmpeg.\n\n"
                       "Windows and update downloads by Qt {} (LGPL 3); updates verified by libsodium {} (ISC). Their "
                       "licenses are in Quillmar.app/Contents/Resources/qt and libsodium.",
                       libraries.ffmpegVersion, libraries.ffmpegLicense, libraries.qtVersion, libraries.sodiumVersion);
}

} // namespace

AboutPanel::AboutPanel(const host::Bundle& bundle, const host::Libraries& libraries) {
    setWindowTitle("About Quillmar");
    Look::closesWithKey(*this);
    // A bundle without a short version reads "Version dev", followed by the build in brackets.
    const std::string version =
        fmt::format("Version {} ({})", bundle.shortVersion().value_or("dev"), BuildWords::build(bundle));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 18, 24, 24);
    column->setSpacing(8);
    for (QLabel* row : {Look::iconLabel(aboutIconSide), Look::label("Quillmar", {.points = 16, .weight = QFont::Bold}),
                        Look::label(version, {.points = Look::smallSize, .tone = Look::Tone::secondary}),
                        Look::label(credits(libraries), {.points = Look::smallSize, .wraps = true})}) {
        row->setAlignment(Qt::AlignCenter);
        column->addWidget(row);
    }
    // The credits wrap, so their height depends on the width. The margins leave them 380 - 48 =
    // 332, and measuring before the labels are in would give too little.
    setFixedSize(panelWidth, column->totalHeightForWidth(panelWidth));
}

} // namespace qm
