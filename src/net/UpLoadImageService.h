#pragma once
// A picture uploader for one screen: keeps its latest upload and can be detached from its
// delegate when the screen goes away. Made only by create(): a token answer reaches the service
// through a weak reference, and one that arrives after the screen let the service go is dropped.

#include <memory>
#include <string>

#include "net/UpLoadFileService.h"

class UpLoadImageService : public UpLoadFileService, public std::enable_shared_from_this<UpLoadImageService> {
 public:
  static std::shared_ptr<UpLoadImageService> create();

  UpLoadImageService(const UpLoadImageService&) = delete;
  UpLoadImageService& operator=(const UpLoadImageService&) = delete;

  using UpLoadFileService::getUploadImageToken;
  using UpLoadFileService::simpleUpload;

  // Uploads a picture under a new picture key with the cached token while it is valid, else
  // after a token request; reports to the service's delegate.
  void simpleUpload(const std::string& filePath);
  // Replaces the latest upload with a new one with the token, reporting to the current delegate.
  void simpleUpload(const std::string& token, const std::string& filePath);
  // Requests a token, then uploads; a failed request reports to the delegate as set then.
  void getUploadImageToken(const std::string& filePath);
  // Nothing more is reported by the service or its latest upload.
  void clearDelegate();

  const std::shared_ptr<CloudFileUploader>& rUploader() const { return rUploader_; }

 private:
  UpLoadImageService() = default;

  std::shared_ptr<CloudFileUploader> rUploader_;
};
