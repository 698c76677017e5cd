#pragma once

#include "QMCore/model/Updates.h"
#include "QMHost/Updater.h"

#include <functional>
#include <optional>
#include <string_view>

namespace qm {

/// Keeps the daily check out of the user's way: what it finds is said in the menu and by a dot on the icon, never in a
/// window. Main queue only.
class UpdateKeeper final : private host::UpdaterDelegate {
public:
    /// Starts the updater.
    explicit UpdateKeeper(host::Updater& controller);
    UpdateKeeper(const UpdateKeeper&) = delete;
    UpdateKeeper& operator=(const UpdateKeeper&) = delete;

    UpdateChoice choice() const;
    void setChoice(UpdateChoice choice);
    /// The new version that the menu tells of.
    const std::optional<UpdateFound>& found() const { return found_; }
    /// The user has looked at it.
    bool seen() const { return seen_; }

    host::Updater& controller;
    /// Called after every change of found(), seen() or choice().
    std::function<void()> onChange;
    std::function<void(std::string_view)> log;

private:
    bool mayOpenWindowFor(const host::UpdateItem&) override { return false; }
    void aboutToShow(bool shownByUpdater, const host::UpdateItem& item, host::UpdateStage stage) override;
    void userLooked() override;
    void userChose(host::UpdateAnswer answer, const host::UpdateItem& item, host::UpdateStage stage) override;
    void sessionEnding() override;
    void readyForQuit(const host::UpdateItem& item) override;
    void aborted(const host::UpdateError& error) override;

    void note(const host::UpdateItem& item, host::UpdateStage stage);
    void forget();
    void report(std::string_view words) const;
    void changed() const;

    std::optional<UpdateFound> found_;
    bool seen_ = false;
    /// The end of the session that follows "later" keeps the update in the menu.
    bool leftForLater = false;
};

} // namespace qm
