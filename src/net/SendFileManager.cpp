/*
 * Links each local file path to a chat message and to the receiver that wants its reports.
 * addUploadImage records both and starts the upload; the uploader then calls back with the path,
 * which is translated into a message id and a row index before the receiver is called. Success and
 * failure end the link, progress leaves it in place. Receivers are held weakly, so an upload does
 * not keep its chat alive.
 */
#include "net/SendFileManager.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "net/ChatUploadFileDelegate.h"
#include "net/UpLoadFileService.h"

namespace {
constexpr const char* kImageType = "image";
}

SendFileManager& SendFileManager::singleton() {
  // Owned by a shared_ptr because weak_from_this, used when an upload starts, gives a usable
  // pointer only for an object owned that way.
  static std::shared_ptr<SendFileManager> instance = std::make_shared<SendFileManager>(Key());
  return *instance;
}

std::string SendFileManager::messageIdOf(const std::string& filePath) const {
  return GameCommon::fieldText(cacheMessages_, filePath);
}

void SendFileManager::addUploadImage(const std::string& messageId, const std::string& filePath,
                                     const std::shared_ptr<ChatUploadFileDelegate>& receiver) {
  if (receiver) uploaddelegate_ = receiver;
  // The picture is on its way already (the screen started it and its row asks again): one
  // upload, one key.
  const bool underWay = cacheMessages_.count(filePath) != 0;
  if (!underWay) base::log::debug("上传图片消息: " + messageId);
  // A repeated call for the same path moves the running upload to the newest message id.
  cacheMessages_[filePath] = messageId;
  // A repeat without a receiver leaves the upload's own receiver alone; a new upload without one
  // takes the latest.
  if (receiver || !underWay) receivers_[filePath] = uploaddelegate_;
  if (receiver) receiver->uploading(receiver->uploadMessageIndex(messageId), messageId, kImageType);
  // Comes last because the uploader's reports are resolved through the two maps filled above.
  if (!underWay) UpLoadFileService().simpleUpload(filePath, weak_from_this());
}

std::shared_ptr<ChatUploadFileDelegate> SendFileManager::receiverOf(
    const std::string& filePath, const std::string& messageId) const {
  if (const auto found = receivers_.find(filePath); found != receivers_.end()) {
    if (auto own = found->second.lock()) return own;
  }
  // A report of no message (an upload not started here) finds no row anywhere.
  auto latest = uploaddelegate();
  // A negative index means the latest receiver does not hold the message; the report is then
  // dropped.
  if (latest && (messageId.empty() || latest->uploadMessageIndex(messageId) >= 0)) return latest;
  return nullptr;
}

void SendFileManager::uploadProgressUpdated(const std::string& filePath, float percent) {
  const std::string messageId = messageIdOf(filePath);
  const auto receiver = receiverOf(filePath, messageId);
  if (!receiver) return;
  receiver->uploadProgressUpdated(receiver->uploadMessageIndex(messageId), messageId, percent, kImageType);
}

void SendFileManager::uploadSucceeded(const std::string& filePath, const base::Json& ret) {
  const std::string messageId = messageIdOf(filePath);
  base::log::debug("图片上传成功: " + messageId);
  const std::string key = GameCommon::fieldText(ret, "key");
  // The receiver and message id are looked up before the entries are erased, since both come from
  // them. The erasing precedes the call, so a receiver that sends the same file again from
  // uploadFinish starts a new upload.
  const auto receiver = receiverOf(filePath, messageId);
  cacheMessages_.erase(filePath);
  receivers_.erase(filePath);
  if (receiver) receiver->uploadFinish(receiver->uploadMessageIndex(messageId), messageId, key, kImageType);
}

// Same order as on success; the error itself is not passed on, the receiver learns only which
// message failed.
void SendFileManager::uploadFailed(const std::string& filePath, const base::Json&) {
  const std::string messageId = messageIdOf(filePath);
  base::log::line("图片上传失败: " + messageId);
  const auto receiver = receiverOf(filePath, messageId);
  cacheMessages_.erase(filePath);
  receivers_.erase(filePath);
  if (receiver) receiver->uploadFail(receiver->uploadMessageIndex(messageId), messageId, kImageType);
}
