/*
 * Treats the mere existence of a refusal file as a no, and its removal as consent. request()
 * answers from the file at once and leaves the question to the main queue; the Allow button then
 * calls reset(), so the answer shows only in a later check.
 */
#include "QMHost/linux/peers/AccessibilityTrust.h"

#include <QMessageBox>
#include <QPushButton>

#include <fmt/core.h>

namespace qm::host {

Path AccessibilityTrust::refusalFile(const Path& home, std::string_view bundleID) {
    return home / fmt::format(".config/quillmar-peers/{}.refused", bundleID);
}

// `who` has been moved from by the time the refusal path is built, so that reads the member, which
// is declared and thus initialised first.
AccessibilityTrust::AccessibilityTrust(Applicant who, const Path& home, FileSystem& files, TaskQueue& main)
    : applicant(std::move(who)), home(home), refusal(refusalFile(home, applicant.bundleID)), files(files), main(main) {}

// Defined here because the header only declares QMessageBox, and unique_ptr needs the whole type
// to delete it.
AccessibilityTrust::~AccessibilityTrust() = default;

bool AccessibilityTrust::request() {
    const bool trusted = isTrusted();
    // Widgets belong to the main thread, while a request may come from any.
    if (!trusted)
        main.post(lifetime.guard([this] { showPrompt(); }));
    return trusted;
}

bool AccessibilityTrust::reset(std::string_view bundleID) {
    const Path file = refusalFile(home, bundleID);
    // Removing a file that isn't there may fail, yet leaves no refusal either.
    return files.remove(file) || !files.exists(file);
}

void AccessibilityTrust::showPrompt() {
    // The box is made once and kept, so repeated requests raise the same one instead of piling up.
    if (!prompt) {
        const std::string question = fmt::format("{} would like to read other applications' windows.", applicant.name);
        prompt = std::make_unique<QMessageBox>(QMessageBox::NoIcon, "Accessibility Access",
                                               QString::fromStdString(question));
        prompt->setIconPixmap(prompt->windowIcon().pixmap(56));
        prompt->setTextFormat(Qt::PlainText);
        prompt->setModal(false);
        prompt->addButton("Deny", QMessageBox::RejectRole);
        QPushButton* allow = prompt->addButton("Allow", QMessageBox::AcceptRole);
        prompt->setDefaultButton(allow);
        QObject::connect(allow, &QPushButton::clicked, [this] { reset(applicant.bundleID); });
    }
    prompt->show();
    prompt->raise();
}

} // namespace qm::host
