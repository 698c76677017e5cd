#include "standins/editor/rx/RXConnectFolder.h"

#include "QMCore/support/Collections.h"
#include "QMCore/support/Text.h"

#include <fmt/core.h>

namespace qm::standin {

Result<> RXConnectFolder::receive(const std::vector<Document>& tabs) {
    std::vector<Transfer> transfers;
    for (const Document& tab : tabs) {
        transfers.push_back({capturedFile(tab), tab.clip.waveFile()});
        if (!loadCopy)
            continue;
        // An RF64 copy appears first, so that it has settled by the time the send has: a script may then send back
        // sooner than any person could. A RIFF one without its captured file would pass for a send-back.
        const auto place = loadCopy == Clip::Container::rf64 ? transfers.begin() : transfers.end();
        transfers.insert(place, {file(tab, "ready"), tab.clip.waveFile(*loadCopy)});
    }
    return keepOnly(transfers).and_then([&] { return publish(files, transfers); });
}

Result<> RXConnectFolder::sendBack(const std::vector<Document>& tabs) {
    return publish(files, mapped(tabs, [this](const Document& tab) {
                       return Transfer{file(tab, "ready"), tab.clip.waveFile()};
                   }));
}

Path RXConnectFolder::file(const Document& tab, std::string_view kind) const {
    return folder / fmt::format("Pro Tools [rx-connect] {} {}.wav", tab.tab.value_or(0), kind);
}

Result<> RXConnectFolder::keepOnly(const std::vector<Transfer>& transfers) {
    const auto kept = mapped(transfers, [](const Transfer& transfer) { return transfer.path.name(); });
    Result<> outcome;
    for (const std::string& name : files.names(folder).value_or(std::vector<std::string>{}))
        if (outcome && contains(name, "[rx-connect]") && !holds(kept, name))
            outcome = files.remove(folder / name);
    return outcome;
}

} // namespace qm::standin
