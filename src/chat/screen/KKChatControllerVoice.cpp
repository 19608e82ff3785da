// Voice messages in the chat: a tap on a voice bubble plays it (downloading it first when it is
// not on disk), a second tap stops it, the playing row animates and a received message is marked
// played; the file operations the recording outcome shares.

#include <filesystem>
#include <system_error>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Json.h"
#include "base/Log.h"
#include "chat/bubbles/KKChatCell.h"
#include "chat/screen/KKChatController.h"
#include "chat/screen/MessagetTypeFactory.h"
#include "chat/screen/PlayVoiceCell.h"
#include "messages/voice/AudioDownLoader.h"
#include "messages/voice/AudioManager.h"
#include "messages/voice/PlayerManager.h"
#include "store/DataStoreManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/TableView.h"

namespace {

using base::Json;

// The kind MessagetTypeFactory::msgType gives a voice row; stopPayloadAudioAnimation leaves rows
// of another kind alone.
constexpr int64_t kVoiceBubbleKind = 7;

// The payload is JSON text held inside the message. Text that does not parse, or parses to
// something other than an object, becomes an empty object, so callers can read fields without a
// check.
Json voicePayload(const Json& message) {
  auto parsed = base::parseJson(GameCommon::fieldText(message, "payload"));
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

}  // namespace

// ---- Taps ----

void KKChatController::playVoide(KKChatCell& cell) {
  if (cell.bgImageView()) playAudio(*cell.bgImageView());
}

// The tag carries the row plus one: tag 5 means row 4, and a tag of 0 gives row -1, which is
// turned away.
void KKChatController::playAudio(ui::Button& button) {
  const int64_t row = button.tag() - 1;
  if (row < 0 || static_cast<size_t>(row) >= messages.size() || !messages[row]) return;
  const base::JsonRef message = messages[static_cast<size_t>(row)];
  const Json payload = voicePayload(*message);
  // A tap on the playing row stops it and ends here. A tap on another row only resets the old
  // row's picture and goes on; this must happen before clickCellNum is overwritten, as it still
  // names the old row.
  if (isPlaying) {
    stopPayloadAudioAnimation(clickCellNum);
    if (clickCellNum == row) {
      PlayerManager::sharedManager().stopPlaying();
      return;
    }
  }
  // The player's reports carry no row and act on clickCellNum, so it has to be set before play
  // starts.
  clickCellNum = row;
  const std::string messageUuid = GameCommon::fieldText(*message, "messageuuid");

  // An own message still waiting for its upload plays its recording and is not marked played.
  if (GameCommon::fieldText(payload, "sender") == "0" && GameCommon::fieldText(*message, "sender") == "you") {
    // For such a message "messageid" holds the path of the recording itself, not a key to look up
    // in the voice folder.
    const std::string recording = GameCommon::fieldText(payload, "messageid");
    if (!recording.empty() && isFileExist(recording)) {
      startPlayAudio(recording, row, messageUuid);
    } else {
      showMessageWithContent("语音文件不存在");
    }
    return;
  }

  const std::string key = GameCommon::fieldText(payload, "messageid");
  const std::string file = downedFilePath(key);
  AudioManager::singleton().isHaveThisFolderWithFilePath(AudioManager::voiceFolder());
  if (!file.empty() && isFileExist(file)) {
    // The callback holds the screen weakly and finds the row again by uuid, because rows may have
    // shifted by the time it runs.
    DataStoreManager::changeAudioTypeWithMsgId(
        messageUuid, type, [weak = weakChat(), messageUuid](bool, std::string) {
          auto self = weak.lock();
          if (!self) return;
          const int64_t at = self->getMsgRowWithId(messageUuid);
          if (at >= 0) (*self->messages[static_cast<size_t>(at)])["audioType"] = "2";
        });
    startPlayAudio(file, row, messageUuid);
    return;
  }
  if (hud) {
    hud->setLabelText("请稍后...");
    hud->show(true);
  }
  // A key that names no plain file in the voice folder fails at once, fetching nothing.
  AudioDownLoader::fileDownloaderWithURLString(getUrlPath(key), key, messageUuid,
                                               std::dynamic_pointer_cast<AudioDownLoaderDelegate>(
                                                   shared_from_this()));
}

void KKChatController::startPlayAudio(const std::string& path, int64_t cellIndex,
                                      const std::string& messageUuid) {
  auto& player = PlayerManager::sharedManager();
  // The delegate is cleared before the new sound starts: clickCellNum already names the new row,
  // so a late stop report for the previous sound would reset the wrong one.
  player.setDelegate({});
  player.playAudioWithFileName(path,
                               std::dynamic_pointer_cast<PlayingDelegate>(shared_from_this()));
  player.playIndex = cellIndex;
  player.messageuuid = messageUuid;
}

// ---- Downloads ----

void KKChatController::fileDownLoader(AudioDownLoader& downLoader, const std::string&) {
  if (hud) hud->hide(true);
  const std::string messageUuid = downLoader.messageuuid();
  // The message may have moved or left the table meanwhile: its own row plays, none when gone.
  const int64_t row = getMsgRowWithId(messageUuid);
  // With row 3 playing when the download for row 6 ends, row 3 is reset first and only then does
  // clickCellNum become 6. A negative row is refused by the bounds checks of both animation
  // methods, so no cell is touched.
  if (isPlaying && clickCellNum != row) stopPayloadAudioAnimation(clickCellNum);
  clickCellNum = row;
  DataStoreManager::changeAudioTypeWithMsgId(
      messageUuid, type, [weak = weakChat(), messageUuid](bool, std::string) {
        auto self = weak.lock();
        if (!self) return;
        const int64_t at = self->getMsgRowWithId(messageUuid);
        if (at >= 0) (*self->messages[static_cast<size_t>(at)])["audioType"] = "2";
      });
  startPlayAudio(downedFilePath(downLoader.messageId()), row, messageUuid);
}

// The wait is shown by the HUD's text alone, so progress is dropped.
void KKChatController::fileDownLoaderProgress(AudioDownLoader&, double) {}

// Fetching sets no play state, so there is no animation to undo here, only the HUD to take down.
void KKChatController::fileDownLoaderFailedWithError(AudioDownLoader&, const io::HttpError&) {
  if (hud) hud->hide(true);
  auto alert = std::make_shared<ui::AlertView>("语音下载失败", "", std::weak_ptr<ui::AlertViewDelegate>{},
                                               "确定");
  alert->show();
}

// ---- Player reports ----

void KKChatController::playingStart() { startPayloadAudioAnimation(clickCellNum); }

// After a second tap the row has already been reset by playAudio; this then writes the same
// stopped state again.
void KKChatController::playingStoped() { stopPayloadAudioAnimation(clickCellNum); }

// The reset also clears isPlaying, so the next tap on the row tries again instead of counting as a
// stop.
void KKChatController::playingFaile() {
  showMessageWithContent("语音播放失败");
  stopPayloadAudioAnimation(clickCellNum);
}

// ---- The playing row ----

void KKChatController::startPayloadAudioAnimation(int64_t row) {
  if (row < 0 || static_cast<size_t>(row) >= messages.size()) return;
  isPlaying = true;
  (*messages[static_cast<size_t>(row)])["playState"] = "1";
  if (!tView) return;
  // There is no cell while the row is scrolled out of view. The state was put on the message
  // first, so it does not depend on a cell being there.
  auto cell = std::dynamic_pointer_cast<PlayVoiceCell>(tView->cellForRow(ui::IndexPath::forRow(row, 0)));
  if (!cell) return;
  cell->setCellCount(static_cast<int32_t>(row));
  if (cell->audioRedImg()) cell->audioRedImg()->setHidden(true);
  cell->startPaly();
}

void KKChatController::stopPayloadAudioAnimation(int64_t row) {
  // Cleared ahead of the row checks, so a row that has left the table cannot keep the screen in
  // the playing state.
  isPlaying = false;
  if (messages.empty() || row < 0 || static_cast<size_t>(row) >= messages.size()) return;
  const base::JsonRef& message = messages[static_cast<size_t>(row)];
  // The row is a bare index, and after an insert or removal a message of another kind may stand
  // there.
  if (!message || MessagetTypeFactory::msgType(*message) != kVoiceBubbleKind) return;
  (*message)["playState"] = "0";
  if (!tView) return;
  if (auto cell = std::dynamic_pointer_cast<PlayVoiceCell>(tView->cellForRow(ui::IndexPath::forRow(row, 0)))) {
    cell->stopPlay();
  }
}

// ---- Files ----

std::string KKChatController::downedFilePath(const std::string& key) {
  return AudioManager::voiceFilePathForKey(key);
}

std::string KKChatController::getUrlPath(const std::string& key) {
  // Plain joining: the base address must already end with the separator it needs.
  return TempData::sharedInstance().qiniuUrl + key;
}

// The error_code overload does not throw; a check that fails counts as a missing file. A folder
// counts as existing.
bool KKChatController::isFileExist(const std::string& path) {
  std::error_code error;
  return !path.empty() && std::filesystem::exists(path, error);
}

// A failed removal is swallowed, so the file may still be there afterwards.
void KKChatController::isFileExistDelete(const std::string& path) {
  if (!isFileExist(path)) return;
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

// The file name up to its first dot: "/a/rec1.x.amr" gives "rec1". A name without a dot is
// returned whole, and ".amr" gives an empty string.
std::string KKChatController::getuuidWithNS(const std::string& path) {
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  return name.substr(0, name.find('.'));
}
