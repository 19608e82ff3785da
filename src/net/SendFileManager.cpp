#include "net/SendFileManager.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "net/ChatUploadFileDelegate.h"
#include "net/UpLoadFileService.h"

namespace {
constexpr const char* kImageType = "image";
}

SendFileManager& SendFileManager::singleton() {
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
  if (!underWay) base::log::line("上传图片消息: " + messageId);
  cacheMessages_[filePath] = messageId;
  if (receiver) receiver->uploading(receiver->uploadMessageIndex(messageId), messageId, kImageType);
  if (!underWay) UpLoadFileService().simpleUpload(filePath, weak_from_this());
}

void SendFileManager::uploadProgressUpdated(const std::string& filePath, float percent) {
  const auto receiver = uploaddelegate();
  if (!receiver) return;
  const std::string messageId = messageIdOf(filePath);
  receiver->uploadProgressUpdated(receiver->uploadMessageIndex(messageId), messageId, percent, kImageType);
}

void SendFileManager::uploadSucceeded(const std::string& filePath, const base::Json& ret) {
  const std::string messageId = messageIdOf(filePath);
  base::log::line("图片上传成功: " + messageId);
  const std::string key = GameCommon::fieldText(ret, "key");
  if (const auto receiver = uploaddelegate())
    receiver->uploadFinish(receiver->uploadMessageIndex(messageId), messageId, key, kImageType);
  cacheMessages_.erase(filePath);
}

void SendFileManager::uploadFailed(const std::string& filePath, const base::Json&) {
  const std::string messageId = messageIdOf(filePath);
  base::log::line("图片上传失败: " + messageId);
  if (const auto receiver = uploaddelegate())
    receiver->uploadFail(receiver->uploadMessageIndex(messageId), messageId, kImageType);
  cacheMessages_.erase(filePath);
}
