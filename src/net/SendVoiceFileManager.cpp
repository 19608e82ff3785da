/*
 * Ties each voice upload to its chat message: addUploadVoice records file path to message id in
 * cacheMessages_ before the upload starts, and the upload callbacks, which name just the path,
 * look the id up there. Success and failure both end by erasing the entry. The receiver is one
 * weak slot shared by all uploads, so a callback of an earlier upload goes to the receiver set
 * last, or to nobody once that one is gone.
 */
#include "net/SendVoiceFileManager.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "net/ChatUploadFileDelegate.h"
#include "net/UpLoadFileService.h"

namespace {
constexpr const char* kAudioType = "audio";

std::filesystem::path voiceFolder() { return base::Folders::documents() / "voice"; }
}  // namespace

SendVoiceFileManager& SendVoiceFileManager::singleton() {
  // Held by a shared_ptr because addUploadVoice hands out weak_from_this(), which would be empty
  // for a plain static object.
  static std::shared_ptr<SendVoiceFileManager> instance = std::make_shared<SendVoiceFileManager>(Key());
  return *instance;
}

std::optional<std::filesystem::path> SendVoiceFileManager::getVoideFilePath(const std::string& key) {
  std::string name = key;
  // With the slashes replaced, "audio/20240105/AB.spx" becomes the single file name
  // "audio-20240105-AB.spx", so no subfolders are needed.
  std::replace(name.begin(), name.end(), '/', '-');
  return base::safeJoin(voiceFolder(), name);
}

std::string SendVoiceFileManager::messageIdOf(const std::string& filePath) const {
  return GameCommon::fieldText(cacheMessages_, filePath);
}

void SendVoiceFileManager::addUploadVoice(const std::string& messageId, const std::string& filePath,
                                          const std::shared_ptr<ChatUploadFileDelegate>& receiver) {
  base::log::debug("上传语音消息: " + messageId);
  uploaddelegate_ = receiver;
  // Set before the upload starts, so a callback can find the id. Uploading the same path again
  // replaces the id, and later callbacks for that path then name the newer message.
  cacheMessages_[filePath] = messageId;
  if (receiver) receiver->uploading(receiver->uploadMessageIndex(messageId), messageId, kAudioType);
  UpLoadFileService().simpleUploadAudio(filePath, weak_from_this());
}

void SendVoiceFileManager::uploadProgressUpdated(const std::string& filePath, float percent) {
  const auto receiver = uploaddelegate();
  if (!receiver) return;
  const std::string messageId = messageIdOf(filePath);
  receiver->uploadProgressUpdated(receiver->uploadMessageIndex(messageId), messageId, percent, kAudioType);
}

void SendVoiceFileManager::uploadSucceeded(const std::string& filePath, const base::Json& ret) {
  const std::string messageId = messageIdOf(filePath);
  base::log::debug("语音上传成功: " + messageId);
  const std::string key = GameCommon::fieldText(ret, "key");
  // The sender keeps its own voice file under the key; a failed copy does not fail the upload.
  if (const auto keeper = getVoideFilePath(key)) {
    base::Folders::ensure(voiceFolder());
    const std::optional<std::string> bytes = base::readFile(filePath);
    if (!bytes || !base::writeFileAtomically(*keeper, *bytes)) base::log::line("语音文件保存失败: " + key);
  } else {
    base::log::line("语音文件名无效: " + key);
  }
  if (const auto receiver = uploaddelegate())
    receiver->uploadFinish(receiver->uploadMessageIndex(messageId), messageId, key, kAudioType);
  // Erased even when no receiver is left, so finished uploads do not pile up in the map.
  cacheMessages_.erase(filePath);
}

void SendVoiceFileManager::uploadFailed(const std::string& filePath, const base::Json&) {
  const std::string messageId = messageIdOf(filePath);
  base::log::line("语音上传失败: " + messageId);
  if (const auto receiver = uploaddelegate())
    receiver->uploadFail(receiver->uploadMessageIndex(messageId), messageId, kAudioType);
  cacheMessages_.erase(filePath);
}
