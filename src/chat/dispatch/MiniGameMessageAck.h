#pragma once
// Keeps track of the started mini-game rounds of chat rooms: each start line is held until its
// round ends (a close, a result, the signed-in user's own roll) or ten seconds have passed; then
// the stored line's payload is marked "miniPlayState" "1" and "MiniGameEndAck" is posted with
// the line. Created on the main thread; everything here runs there (a one-second timer on the
// main run loop).

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"

namespace base {
class Timer;
}

class MiniGameMessageAck {
 public:
  // A start line ends at the first tick more than this long after it was tracked.
  static constexpr int64_t kTimeoutMs = 10000;

  static MiniGameMessageAck& singleton();

  MiniGameMessageAck(const MiniGameMessageAck&) = delete;
  MiniGameMessageAck& operator=(const MiniGameMessageAck&) = delete;

  // Tracks a start line under the time it was added (milliseconds as text). Two lines added in
  // one millisecond are both tracked: the later one's key gets "#2", "#3", ... after the time.
  void addMessage(const base::Json& line);
  // Ends the tracked lines of the line's round (its payload's "roundId", empty when none).
  void miniGameEnd(const base::Json& line);
  // Ends every tracked line whose payload's "roundId" is that text exactly.
  void miniGameEndByRoundId(const std::string& roundId);
  // One tick: ends the lines tracked more than ten seconds ago.
  void task();

  // Milliseconds since 1970, the fraction dropped.
  static int64_t getCurrentTime();
  // The stored chat-room line of that id takes the payload text, later.
  static void referChatRoomMsgDbState(const std::string& messageuuid, const std::string& payload);

  // The tracked start lines by the time they were added.
  const base::Json& cacheMessages() const { return cacheMessages_; }
  void setCacheMessages(base::Json cacheMessages);

 private:
  MiniGameMessageAck();

  // Marks, forgets and announces the tracked line of the key.
  void endLine(const std::string& key);

  base::Json cacheMessages_ = base::Json::object();
  std::shared_ptr<base::Timer> timer_;
};
