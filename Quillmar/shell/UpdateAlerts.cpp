/*
 * Shows the windows of an update check: a progress window while something is under way, and alerts
 * for an offer, for no news and for a failure. Both kinds of progress go through showProgress,
 * which hands back a Subscription with the code that takes the window down. Meanwhile bar points
 * into that window, which is how setDownloaded reaches it.
 */
#include "Quillmar/shell/UpdateAlerts.h"

#include "Quillmar/shell/Alert.h"
#include "Quillmar/shell/Look.h"
#include "Quillmar/shell/ProgressBar.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <fmt/core.h>

#include <array>

namespace qm {
namespace {

using host::UpdateAnswer;
using host::UpdateItem;

std::string versionWords(const UpdateItem& item) {
    return fmt::format("{} (build {})", item.displayVersion, item.version);
}

void layOutProgress(QDialog& window, const std::string& title, ProgressBar* bar) {
    // Made without a parent; adding the widgets to the window's grid makes the window their
    // parent, so they are deleted with it.
    auto* cancel = new QPushButton("Cancel");
    // Otherwise Return could press Cancel, since push buttons in a dialog are auto-default.
    cancel->setAutoDefault(false);
    QObject::connect(cancel, &QPushButton::clicked, &window, &QDialog::reject);

    auto* grid = new QGridLayout(&window);
    // Keeps the window at the size its contents ask for, so the user can't resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(20, 20, 20, 20);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(14);
    grid->setColumnMinimumWidth(1, 340);
    grid->addWidget(Look::iconLabel(Alert::iconSide), 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(Look::label(title, {.weight = QFont::Bold}), 0, 1);
    grid->addWidget(bar, 1, 1);
    grid->addWidget(cancel, 2, 1, Qt::AlignRight);
}

} // namespace

// A bundle without version numbers is shown as "dev (build dev)".
UpdateAlerts::UpdateAlerts(const host::Bundle& bundle)
    : running{.displayVersion = bundle.shortVersion().value_or("dev"),
              .version = bundle.buildVersion().value_or("dev")} {}

Subscription UpdateAlerts::showChecking(std::function<void()> cancel) {
    return showProgress("Checking for updates…", std::move(cancel));
}

Subscription UpdateAlerts::showDownloading(const UpdateItem& item, std::function<void()> cancel) {
    return showProgress(fmt::format("Downloading Quillmar {}…", item.displayVersion), std::move(cancel));
}

void UpdateAlerts::setDownloaded(double fraction) {
    // Progress told while no window is open is dropped.
    if (bar)
        bar->setFraction(fraction);
}

UpdateAnswer UpdateAlerts::offer(const UpdateItem& item, host::UpdateStage stage) {
    QPlainTextEdit notes(QString::fromStdString(item.notes));
    notes.setReadOnly(true);
    notes.setAccessibleName("What's new");
    notes.setFont(Look::font(Look::smallSize + 1));
    notes.document()->setDocumentMargin(8);
    notes.setFixedHeight(150);

    const bool downloaded = stage == host::UpdateStage::downloaded;
    const Alert alert{
        .title = fmt::format("Quillmar {} is {}", item.displayVersion, downloaded ? "ready to install" : "available"),
        .text = fmt::format("You have {}. Installing {} quits Quillmar and opens it again.", versionWords(running),
                            versionWords(item)),
        .buttons = {"Install Now", "Skip This Version", downloaded ? "Install at Quit" : "Later"},
        .accessory = item.notes.empty() ? nullptr : &notes};
    // In the order of the buttons above, since the button's index picks the answer. The third one
    // returns dismiss under either of its names; a change to one list needs the same change in the
    // other.
    constexpr std::array answers{UpdateAnswer::install, UpdateAnswer::skip, UpdateAnswer::dismiss};
    return answers.at(alert.run().button);
}

void UpdateAlerts::showUpToDate() {
    Alert{.title = "Quillmar is up to date", .text = fmt::format("{} is the newest version.", versionWords(running))}
        .run();
}

void UpdateAlerts::showFailure(const host::UpdateError& error) {
    const bool checking = error.code == host::UpdateError::badFeed;
    Alert{.title = checking ? "Quillmar couldn't check for updates" : "The update wasn't installed",
          .text = error.description}
        .run();
}

Subscription UpdateAlerts::showProgress(const std::string& title, std::function<void()> cancel) {
    auto* window = new QDialog;
    window->setWindowTitle("Quillmar");
    window->setAccessibleName(QString::fromStdString(title));
    bar = new ProgressBar;
    layOutProgress(*window, title, bar);
    // The Cancel button ends in this signal, and so do Escape and the window's own close button,
    // so all of them call cancel.
    const auto cancelling = QObject::connect(window, &QDialog::rejected, std::move(cancel));
    Look::bringForward(*window);

    return Subscription([this, window, cancelling] {
        // Cleared first, so that setDownloaded can't reach a bar that is about to go.
        bar = nullptr;
        // From here on, closing the window no longer counts as the user cancelling.
        QObject::disconnect(cancelling);
        window->hide();
        // Deletion waits for the event loop, because this may run inside a signal of the window
        // itself, such as a click on Cancel.
        window->deleteLater();
    });
}

} // namespace qm
