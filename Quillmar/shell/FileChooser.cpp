/*
 * Turns the chooser's fields into a Qt file dialog, runs it in a nested modal loop and hands back
 * the one path picked. Qt's own dialog must be switched on first: the message row and the column
 * widths reach into its layout and its tree, which a native one lacks.
 */
#include "Quillmar/shell/FileChooser.h"

#include "QMCore/support/Text.h"
#include "Quillmar/shell/Look.h"

#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTreeView>

namespace qm {
namespace {

/// Qt's own widths cut off dates and long names, and leave the rest of the listing empty.
void giveNamesTheRoom(QFileDialog& dialog) {
    if (const auto* listing = dialog.findChild<QTreeView*>()) {
        listing->header()->setStretchLastSection(false);
        listing->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
        // Must follow the general mode, which would otherwise reset the name column as well.
        listing->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

} // namespace

std::optional<Path> FileChooser::run() const {
    QFileDialog dialog(nullptr, QString::fromStdString(title),
                       start ? QFile::decodeName(start->c_str()) : QDir::homePath());
    // The desktop's own chooser has no room for a message.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    dialog.setFileMode(kind == Kind::folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    dialog.setOption(QFileDialog::ShowDirsOnly, kind == Kind::folder);
    // When a file is wanted, renaming, deleting and making folders are off; a folder chooser keeps
    // them.
    dialog.setOption(QFileDialog::ReadOnly, kind == Kind::file);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setLabelText(QFileDialog::Accept, Look::literalTitle(prompt));
    // Type name "Audio" with wav and aif gives "Audio (*.wav *.aif)".
    if (!extensions.empty())
        dialog.setNameFilter(QString::fromStdString(typeName + " (*." + join(extensions, " *.") + ")"));
    if (!message.empty()) {
        QLabel* label = Look::label(message, {.points = Look::smallSize + 1, .wraps = true});
        label->setContentsMargins(12, 12, 12, 2);
        // A layout's menu-bar slot lies above its rows, so Qt's grid stays untouched.
        dialog.layout()->setMenuBar(label);
    }
    giveNamesTheRoom(dialog);
    dialog.resize(780, 460);
    dialog.setModal(true);
    Look::bringForward(dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().empty())
        return std::nullopt;
    return Path(QFile::encodeName(dialog.selectedFiles().front()).toStdString());
}

} // namespace qm
