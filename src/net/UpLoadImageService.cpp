/*
 * Runs picture uploads for one owner and keeps the latest uploader in rUploader_, so that
 * clearDelegate can silence it. Each upload takes the delegate set at the moment it starts, which
 * after a token request may differ from the one at the call.
 */
#include "net/UpLoadImageService.h"

#include "net/CloudUploadDelegate.h"

std::shared_ptr<UpLoadImageService> UpLoadImageService::create() {
  return std::shared_ptr<UpLoadImageService>(new UpLoadImageService());
}

void UpLoadImageService::simpleUpload(const std::string& filePath) {
  if (const auto token = cachedToken())
    simpleUpload(*token, filePath);
  else
    getUploadImageToken(filePath);
}

void UpLoadImageService::simpleUpload(const std::string& token, const std::string& filePath) {
  rUploader_ = CloudFileUploader::initWithToken(token);
  rUploader_->setDelegate(delegate());
  rUploader_->uploadFile(filePath, pictureKey());
}

void UpLoadImageService::getUploadImageToken(const std::string& filePath) {
  std::weak_ptr<UpLoadImageService> weakSelf = weak_from_this();
  requestToken(
      [weakSelf, filePath](const std::string& token) {
        if (const auto self = weakSelf.lock()) self->simpleUpload(token, filePath);
      },
      [weakSelf, filePath] {
        const auto self = weakSelf.lock();
        if (!self) return;
        if (const auto receiver = self->delegate()) receiver->uploadFailed(filePath, nullptr);
      });
}

void UpLoadImageService::clearDelegate() {
  setDelegate({});
  // The uploader was given the delegate itself when its upload began, so emptying the service's
  // own slot would not stop a running upload from reporting.
  if (rUploader_) rUploader_->setDelegate({});
}
