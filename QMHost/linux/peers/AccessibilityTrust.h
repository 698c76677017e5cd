#pragma once

#include "QMHost/FileSystem.h"
#include "QMHost/Scheduler.h"

#include <memory>
#include <string>
#include <string_view>

class QMessageBox;

namespace qm::host {

/// The user's say in whether an application may read the others. Peers are the user's own programs, so it is trusted
/// unless a file in the user's home refuses it. Any thread may use it.
class AccessibilityTrust {
public:
    /// The application that asks.
    struct Applicant {
        std::string bundleID;
        std::string name;
    };

    static Path refusalFile(const Path& home, std::string_view bundleID);

    AccessibilityTrust(Applicant applicant, const Path& home, FileSystem& files, TaskQueue& main);
    ~AccessibilityTrust();

    bool isTrusted() const { return !files.exists(refusal); }
    /// When refused, shows the question without waiting for the answer. Tells whether we are trusted now.
    bool request();
    /// Forgets a refusal, and tells whether none is left.
    bool reset(std::string_view bundleID);

private:
    void showPrompt();

    const Applicant applicant;
    const Path home;
    const Path refusal;
    FileSystem& files;
    TaskQueue& main;
    std::unique_ptr<QMessageBox> prompt;
    Lifetime lifetime;
};

} // namespace qm::host
