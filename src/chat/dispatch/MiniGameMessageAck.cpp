/*
 * Holds chat-room game lines in a JSON object keyed by the time they were added and ends them by
 * round or by age. Both ways go through endLine, which stores the marked payload, forgets the line
 * and posts the notification. The map has no lock, so callers on other queues must hop to the main
 * one first.
 */
#include "chat/dispatch/MiniGameMessageAck.h"

#include <vector>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "store/ChatRoomDataStoreManager.h"

namespace {

// The time a key was added at: its leading digits.
int64_t addedAt(const std::string& key) {
  // "1700000000000#2" gives 1700000000000, so the suffix does not affect a line's age; a key
  // without leading digits gives 0 and counts as long expired.
  int64_t value = 0;
  for (char c : key) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
  }
  return value;
}

base::Json linePayload(const base::Json& line) {
  return base::parseJson(GameCommon::fieldText(line, "payload"), false).value_or(base::Json());
}

}  // namespace

MiniGameMessageAck& MiniGameMessageAck::singleton() {
  static MiniGameMessageAck* instance = new MiniGameMessageAck();
  return *instance;
}

MiniGameMessageAck::MiniGameMessageAck() {
  timer_ = base::Timer::scheduled(
      1.0, /*repeats=*/true, [this](base::Timer&) { task(); }, &base::RunLoop::main());
}

int64_t MiniGameMessageAck::getCurrentTime() {
  return static_cast<int64_t>(base::now() * 1000);
}

void MiniGameMessageAck::setCacheMessages(base::Json cacheMessages) {
  cacheMessages_ = cacheMessages.is_object() ? std::move(cacheMessages) : base::Json::object();
}

void MiniGameMessageAck::addMessage(const base::Json& line) {
  const std::string now = std::to_string(getCurrentTime());
  std::string key = now;
  for (int n = 2; cacheMessages_.contains(key); ++n) key = now + "#" + std::to_string(n);
  cacheMessages_[key] = line;
}

void MiniGameMessageAck::task() {
  // The keys are copied first because endLine erases from the map, which must not happen while it
  // is being iterated.
  std::vector<std::string> keys;
  for (const auto& [key, line] : cacheMessages_.items()) keys.push_back(key);
  const int64_t now = getCurrentTime();
  for (const auto& key : keys) {
    if (!cacheMessages_.contains(key)) continue;
    // Strictly greater: a line aged exactly 10000 ms stays until a later tick.
    if (now - addedAt(key) > kTimeoutMs) endLine(key);
  }
}

void MiniGameMessageAck::miniGameEnd(const base::Json& line) {
  miniGameEndByRoundId(GameCommon::fieldText(linePayload(line), "roundId"));
}

void MiniGameMessageAck::miniGameEndByRoundId(const std::string& roundId) {
  std::vector<std::string> keys;
  for (const auto& [key, line] : cacheMessages_.items()) keys.push_back(key);
  for (const auto& key : keys) {
    if (!cacheMessages_.contains(key)) continue;
    if (GameCommon::fieldText(linePayload(cacheMessages_[key]), "roundId") == roundId) endLine(key);
  }
}

void MiniGameMessageAck::endLine(const std::string& key) {
  // A copy, since the entry is erased before the line is posted; the posted line still carries its
  // unmarked payload.
  const base::Json line = cacheMessages_[key];
  base::Json payload = linePayload(line);
  // A payload that is no object has nothing to mark: the stored one stays.
  if (payload.is_object()) {
    payload["miniPlayState"] = "1";
    referChatRoomMsgDbState(GameCommon::fieldText(line, "messageuuid"), payload.dump());
  }
  cacheMessages_.erase(key);
  base::NotificationCenter::defaultCenter().post("MiniGameEndAck", nullptr, line);
}

void MiniGameMessageAck::referChatRoomMsgDbState(const std::string& messageuuid,
                                                 const std::string& payload) {
  ChatRoomDataStoreManager::changeChatRoomPayloadMessage(messageuuid, payload);
}
