/*
 * Shows a voice message as a bubble with its length and a small animation while it plays, and
 * starts the file transfer its row needs. setInfoDict tags the cell with its row, sets the playing
 * state and lays out one side; it then uploads an own file that is waiting, or requests another
 * user's file. Playback is left to the delegate, which playAudio() calls on a tap. An upload can
 * outlast the row's stay in the cell, so its reports carry the row and message id it began with.
 */
#include "chat/screen/PlayVoiceCell.h"

#include <vector>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "chat/bubbles/KKChatCellDelegate.h"
#include "messages/voice/AudioDownLoader.h"
#include "messages/voice/AudioManager.h"
#include "net/CloudUploadDelegate.h"
#include "net/UpLoadFileService.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Screen.h"

namespace {

// The picture at rest is the last frame of the same side's animation.
constexpr const char* kOwnRest = "SenderVoiceNodePlaying0003";
constexpr const char* kOtherRest = "ReceiverVoiceNodePlaying003";

std::vector<std::shared_ptr<ui::Image>> frames(bool mine) {
  if (mine) {
    return {ui::Image::named("SenderVoiceNodePlaying0001"),
            ui::Image::named("SenderVoiceNodePlaying0002"),
            ui::Image::named("SenderVoiceNodePlaying0003")};
  }
  return {ui::Image::named("ReceiverVoiceNodePlaying001"),
          ui::Image::named("ReceiverVoiceNodePlaying002"),
          ui::Image::named("ReceiverVoiceNodePlaying003")};
}

}  // namespace

// One upload of an own voice file: it keeps the row and message it was started for, so that its
// reports name that message even when the cell shows another row by then.
class PlayVoiceCell::UploadReceiver : public CloudUploadDelegate {
 public:
  UploadReceiver(std::weak_ptr<ui::View> cell, int64_t row, std::string messageUuid)
      : cell_(std::move(cell)), row_(row), messageUuid_(std::move(messageUuid)) {}

  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override {
    const std::string key = GameCommon::fieldText(ret, "key");
    // The own file is copied to the path that belongs to its key, the same mapping used for
    // received messages. An empty path means that the key names no plain file, and the copy is
    // skipped.
    const std::string target = PlayVoiceCell::getVoideFilePath(key);
    if (auto bytes = base::readFile(filePath); bytes && !target.empty()) {
      AudioManager::singleton().isHaveThisFolderWithFilePath(AudioManager::voiceFolder());
      if (!base::writeFileAtomically(target, *bytes)) base::log::line("voice copy not written");
    }
    // Success is reported even if the local copy could not be written, because the upload itself
    // is complete.
    if (auto* delegate = receiver()) delegate->uploadFinish(row_, messageUuid_, key, "audio");
  }
  void uploadFailed(const std::string&, const base::Json&) override {
    base::log::line("上传失败");
    if (auto* delegate = receiver()) delegate->uploadFail(row_, messageUuid_, "audio");
  }
  void uploadProgressUpdated(const std::string& filePath, float percent) override {
    base::log::debug("voice upload " + filePath + " " + std::to_string(percent));
  }

 private:
  KKChatCellDelegate* receiver() const {
    // The cell is held weakly, so an upload does not keep it alive. Once the cell is gone this
    // returns null and the report to the delegate is dropped.
    auto view = cell_.lock();
    auto* cell = dynamic_cast<KKChatCell*>(view.get());
    return cell ? cell->myChatCellDelegate() : nullptr;
  }

  std::weak_ptr<ui::View> cell_;
  int64_t row_;
  std::string messageUuid_;
};

PlayVoiceCell::PlayVoiceCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : KKChatCell(style, std::move(reuseIdentifier)) {
  voiceImageView_ = std::make_shared<ui::ImageView>(ui::Image::named("SenderVoiceNodePlaying003"));
  bgImageView()->addSubview(voiceImageView_);
  audioTimeSizeLb_ = std::make_shared<ui::Label>();
  audioTimeSizeLb_->setBackgroundColor(ui::Color::clear());
  audioTimeSizeLb_->setTextColor(ui::Color::gray());
  audioTimeSizeLb_->setFont(ui::Font::boldSystemFont(12));
  audioTimeSizeLb_->setTextAlignment(ui::TextAlignment::Center);
  bgImageView()->addSubview(audioTimeSizeLb_);
  audioRedImg_ = std::make_shared<ui::ImageView>(ui::Image::named("msg_audio_red"));
  audioRedImg_->setFrame(ui::Rect::make(0, 0, 10, 10));
  contentView()->addSubview(audioRedImg_);
  // Added once here and not in setInfoDict, so that a reused cell does not report one tap several
  // times.
  bgImageView()->addTarget(
      this, "playAudio", [this](ui::Control& bubble) { playAudio(static_cast<ui::Button&>(bubble)); },
      ui::ControlEvents::TouchUpInside);
}

PlayVoiceCell::~PlayVoiceCell() = default;

void PlayVoiceCell::setInfoDict(const base::JsonRef& message) {
  KKChatCell::setInfoDict(message);
  const base::Json row = message ? *message : base::Json::object();
  const base::Json payload = payloadOf(row);
  const std::string status = GameCommon::fieldText(row, "status");
  const double h = GameCommon::fieldNumber(row, "msgHight");
  const double w = GameCommon::fieldNumber(row, "msgWidth");
  const std::string playState = GameCommon::fieldText(row, "playState");
  const double width = ui::Screen::main().bounds().width();
  // startPaly() and stopPlay() compare this tag with cellCount_, so it has to be set before either
  // is called.
  setTag(rowNumber());
  voiceImageView_->setImage(ui::Image::named(isMyself() ? kOwnRest : kOtherRest));
  // Both branches are needed in a reused cell: one starts the animation for a row that is playing,
  // the other ends one left over from an earlier row.
  if (playState == "1") {
    audioRedImg_->setHidden(true);
    startPaly();
  } else {
    stopPlay();
  }
  audioTimeSizeLb_->setText(GameCommon::fieldText(payload, "timeSize") + "″");
  bgImageView()->setTag(rowNumber() + 1);
  const std::string skin = GameCommon::fieldText(payload, "bubble");
  if (isMyself()) {
    audioRedImg_->setHidden(true);
    // The bubble ends 55 points from the right edge of the screen: with w 71 on a 320 point screen
    // it starts at 184 and is 81 wide.
    bgImageView()->setFrame(ui::Rect::make(width - w - 65, 25, w + 10, h + 5));
    loadBubble(skin, "bubble_norla_you.png", "_r@2x.png", 5, 22);
    const double bubbleWidth = w + 10;
    // The picture and the length are placed back from the bubble's right edge, so they stay on the
    // side of the head whatever the width.
    voiceImageView_->setFrame(ui::Rect::make(bubbleWidth - 35, 10, 20, 20));
    audioTimeSizeLb_->setFrame(ui::Rect::make(bubbleWidth - 60, 10, 30, 20));
    refreshStatusPoint(status, width - w - 80, (h + 20) / 2 + 19);
    // Called every time an own row is set; uploadAudio() itself returns unless the status is "10".
    uploadAudio(rowNumber());
    return;
  }
  // The red mark is for another user's row with audioType "1", and it is hidden while that row
  // plays.
  audioRedImg_->setHidden(GameCommon::fieldText(row, "audioType") != "1" || playState == "1");
  // downLoadAudioFromNet() takes its key from this field, so it has to be set first.
  payloadDict_ = payload;
  downLoadAudioFromNet();
  voiceImageView_->setFrame(ui::Rect::make(15, 10, 20, 20));
  audioTimeSizeLb_->setFrame(ui::Rect::make(35, 10, 30, 20));
  const double y = isChatType() == "group" ? 45 : 25;
  bgImageView()->setFrame(ui::Rect::make(55, y, w + 10, h + 5));
  // The bubble ends at w + 65, so the mark stands 7 points to its right, level with its top.
  audioRedImg_->setFrame(ui::Rect::make(w + 72, y, 10, 10));
  loadBubble(skin, "bubble_01.png", "_l@2x.png", 15, 22);
}

void PlayVoiceCell::startPaly() {
  // Nothing happens unless cellCount_ equals the cell's current tag, which setInfoDict and
  // retagRow() change; stopPlay() has the same condition.
  if (cellCount_ != tag()) return;
  voiceImageView_->setAnimationImages(frames(isMyself()));
  voiceImageView_->setAnimationDuration(1.0);
  // At one second a round this lasts more than two and a half hours, so in practice stopPlay()
  // ends the animation.
  voiceImageView_->setAnimationRepeatCount(10000);
  voiceImageView_->startAnimating();
}

void PlayVoiceCell::stopPlay() {
  if (cellCount_ != tag()) return;
  voiceImageView_->stopAnimating();
  // Puts the still picture of the row's side back once the animation has ended.
  voiceImageView_->setImage(ui::Image::named(isMyself() ? kOwnRest : kOtherRest));
}

void PlayVoiceCell::playAudio(ui::Button&) {
  if (auto* delegate = myChatCellDelegate()) delegate->playVoide(*this);
}

void PlayVoiceCell::uploadAudio(int64_t row) {
  // The conditional makes a copy, and the reference keeps it alive to the end of the function, so
  // `current` stays valid even if the delegate call below changes the cell's message.
  const base::Json& current = message() ? *message() : base::Json::object();
  // In an own row waiting for upload "messageid" is the path of the local file; in a received row
  // the same field is the key to download.
  const std::string filePath = GameCommon::fieldText(payloadOf(current), "messageid");
  if (GameCommon::fieldText(current, "status") != "10") return;
  const std::string messageUuid = GameCommon::fieldText(current, "messageuuid");
  // Reported before the upload is started, so this call cannot come after the report that it
  // finished or failed.
  if (auto* delegate = myChatCellDelegate()) delegate->uploading(row, messageUuid, "audio");
  upload_ = std::make_shared<UploadReceiver>(weak_from_this(), row, messageUuid);
  UpLoadFileService::singleton().simpleUploadAudio(filePath, upload_);
}

void PlayVoiceCell::downLoadAudioFromNet() {
  const std::string key = GameCommon::fieldText(payloadDict_, "messageid");
  // A key that names no plain file in the voice folder is never fetched nor written.
  if (getVoideFilePath(key).empty()) return;
  const std::string uuid = message() ? GameCommon::fieldText(*message(), "messageuuid") : "";
  AudioDownLoader::fileDownloaderWithURLString(getUrlPath(key), key, uuid, {});
}

std::string PlayVoiceCell::getUrlPath(const std::string& key) {
  // Nothing is put between the two parts, so qiniuUrl has to bring any separator itself.
  return TempData::sharedInstance().qiniuUrl + key;
}

std::string PlayVoiceCell::getVoideFilePath(const std::string& key) {
  return AudioManager::voiceFilePathForKey(key);
}

// For a row whose number has changed while its cell stays in use. rowNumber() must already give
// the new number; a cell whose tag is not `from` is left as it is.
void PlayVoiceCell::retagRow(int64_t from) {
  if (tag() == from) setTag(rowNumber());
}
