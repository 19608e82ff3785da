#pragma once
// The voice twin of SendFileManager: uploads a chat voice file for a message and, once stored,
// keeps a copy in Documents/voice under the key so the player finds it without a download.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "base/Json.h"
#include "net/CloudUploadDelegate.h"

class ChatUploadFileDelegate;

class SendVoiceFileManager : public CloudUploadDelegate,
                             public std::enable_shared_from_this<SendVoiceFileManager> {
  struct Key {
    explicit Key() = default;
  };

 public:
  static SendVoiceFileManager& singleton();
  explicit SendVoiceFileManager(Key) {}

  // Starts the upload of a chat voice file; the receiver replaces the previous one, also when null.
  void addUploadVoice(const std::string& messageId, const std::string& filePath,
                      const std::shared_ptr<ChatUploadFileDelegate>& receiver);

  // Documents/voice/<key with every "/" made "-">; nullopt when the key cannot name a file
  // inside that folder.
  static std::optional<std::filesystem::path> getVoideFilePath(const std::string& key);

  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;

  std::shared_ptr<ChatUploadFileDelegate> uploaddelegate() const { return uploaddelegate_.lock(); }
  const base::Json& cacheMessages() const { return cacheMessages_; }

 private:
  std::string messageIdOf(const std::string& filePath) const;

  std::weak_ptr<ChatUploadFileDelegate> uploaddelegate_;
  base::Json cacheMessages_ = base::Json::object();
};
