#pragma once
// One upload of one local file under one key with one upload token, through the cloud-storage
// upload client; reports to its delegate or hands the client's results to blocks.

#include <filesystem>
#include <memory>
#include <string>

#include "sdk/CloudUploader.h"

class CloudUploadDelegate;

class CloudFileUploader : public std::enable_shared_from_this<CloudFileUploader> {
  struct Key {
    explicit Key() = default;
  };

 public:
  // (outcome, key, answer): the outcome carries an error when the upload failed.
  using Complete = sdk::CloudUploader::Completion;
  // (key, fraction done from 0 to 1).
  using Progress = sdk::CloudUploader::Progress;

  static std::shared_ptr<CloudFileUploader> initWithToken(std::string token);
  CloudFileUploader(Key, std::string token) : token_(std::move(token)) {}

  const std::string& token() const { return token_; }
  std::shared_ptr<CloudUploadDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CloudUploadDelegate> delegate) { delegate_ = std::move(delegate); }

  // Uploads the file under the key and reports to the delegate (read when each report is made).
  // The uploader stays alive until its completion has run.
  void uploadFile(const std::string& filePath, const std::string& key);
  // Hands both blocks to the upload client. An upload made for the signed-in user (his session
  // stored, his database open) is cancelled once another user's database opens, and from then on
  // neither block runs, nor are the delegate's told anything.
  void uploadFile(const std::string& filePath, const std::string& key, Complete complete, Progress progress);
  void uploadFile(const std::string& filePath, const std::string& key, Complete complete);

  // The folder of the resumable-upload records: Documents/tempUploadImageDoc (created when
  // missing; a failure only means the upload runs without records).
  static std::filesystem::path fileRecorder();

 private:
  std::string token_;
  std::weak_ptr<CloudUploadDelegate> delegate_;
};
