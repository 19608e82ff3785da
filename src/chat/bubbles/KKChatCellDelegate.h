#pragma once
// What a message cell reports to the screen that shows it: taps, long presses, resends and the
// uploads of its file. Every report does nothing unless the receiver answers it.

#include <cstdint>
#include <string>

#include "base/Json.h"

namespace ui {
class Button;
}

class KKChatCell;

class KKChatCellDelegate {
 public:
  virtual ~KKChatCellDelegate() = default;

  virtual void myHeadImgClicked(KKChatCell& cell) {}
  virtual void chatUserHeadImgClicked(KKChatCell& cell) {}
  // The bubble's tag is the row + 1.
  virtual void onCellBgClick(ui::Button& bubble) {}
  virtual void onCellBgLongClick(KKChatCell& cell) {}
  virtual void onResendMessage(KKChatCell& cell) {}
  virtual void lookBigImage(KKChatCell& cell) {}
  virtual void onLongClickImg(KKChatCell& cell) {}
  virtual void playVoide(KKChatCell& cell) {}
  virtual void uploading(int64_t row, const std::string& MessageId, const std::string& Type) {}
  virtual void uploadFinish(int64_t row, const std::string& MessageId, const std::string& FileKey,
                            const std::string& Type) {}
  virtual void uploadFail(int64_t row, const std::string& MessageId, const std::string& Type) {}
  virtual void uploadProgressUpdated(int64_t row, const std::string& MessageId, float percent,
                                     const std::string& Type) {}
  virtual int64_t uploadMessageIndex(const std::string& MessageId) { return -1; }
  virtual void joinTeamAction(KKChatCell& cell, const base::Json& msgDict) {}
  virtual void headOnLongClick(KKChatCell& cell, const base::Json& msgDict) {}
};
