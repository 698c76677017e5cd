#pragma once

#include "QMCore/model/ConnectEvent.h"
#include "QMCore/model/EditorKind.h"
#include "QMCore/model/TimecodeMath.h"
#include "QMCore/session/ProToolsSendRead.h"

#include <optional>
#include <string>

/// The log's lines and the menu's notes on a send, its mapping and its way back.
namespace qm::SendWords {

std::string sendLine(const ConnectSend& send, EditorKind editor);
std::string sendNote(const ConnectSend& send, EditorKind editor);
std::string readLine(const ProToolsSendRead& read, const TimecodeMath& math,
                     const std::optional<std::string>& moviesNote);
std::string mismatchLine(const TabMapMismatch& mismatch, const ProToolsSendRead& read);
/// `startSample` is the session's.
std::string mapLine(const TabMap& map, const TimecodeMath& math, std::int64_t startSample);
std::string mapNote(const TabMap& map, const TimecodeMath& math);
std::string sendBackLine(const SendBack& back);
std::string sendBackNote(const SendBack& back);

} // namespace qm::SendWords
