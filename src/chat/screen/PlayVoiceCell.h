#pragma once
// A voice message bubble: a speaker that animates while the message plays, its duration and, on
// another user's unplayed message, a red dot. Own messages waiting for upload are uploaded from
// here (a copy is kept under the name the stored key gives); another user's voice file is
// fetched in the background as soon as the row shows.

#include <cstdint>
#include <memory>
#include <string>

#include "chat/bubbles/KKChatCell.h"

class PlayVoiceCell : public KKChatCell {
 public:
  PlayVoiceCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~PlayVoiceCell() override;

  const std::shared_ptr<ui::ImageView>& voiceImageView() const { return voiceImageView_; }
  const std::shared_ptr<ui::Label>& audioTimeSizeLb() const { return audioTimeSizeLb_; }
  const std::shared_ptr<ui::ImageView>& audioRedImg() const { return audioRedImg_; }
  int32_t cellCount() const { return cellCount_; }
  void setCellCount(int32_t row) { cellCount_ = row; }
  const base::Json& payloadDict() const { return payloadDict_; }

  void setInfoDict(const base::JsonRef& message) override;
  void retagRow(int64_t from) override;
  // Animate or rest the speaker; only when cellCount is this cell's row (its tag).
  void startPaly();
  void stopPlay();
  void playAudio(ui::Button& bubble);
  void uploadAudio(int64_t row);
  void downLoadAudioFromNet();
  static std::string getUrlPath(const std::string& key);
  // The local voice file of a key; "" when the key names no plain file in the voice folder.
  static std::string getVoideFilePath(const std::string& key);

 private:
  class UploadReceiver;

  std::shared_ptr<ui::ImageView> voiceImageView_;
  std::shared_ptr<ui::Label> audioTimeSizeLb_;
  std::shared_ptr<ui::ImageView> audioRedImg_;
  int32_t cellCount_ = -1;
  base::Json payloadDict_ = base::Json::object();
  // The running upload; it names the row and message it started for.
  std::shared_ptr<UploadReceiver> upload_;
};
