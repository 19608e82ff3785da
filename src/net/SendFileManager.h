#pragma once
// Runs the uploads of chat pictures for the chat screen: remembers which message each local file
// belongs to and turns the uploader's reports about a file into reports about that message.

#include <map>
#include <memory>
#include <string>

#include "base/Json.h"
#include "net/CloudUploadDelegate.h"

class ChatUploadFileDelegate;

class SendFileManager : public CloudUploadDelegate, public std::enable_shared_from_this<SendFileManager> {
  struct Key {
    explicit Key() = default;
  };

 public:
  static SendFileManager& singleton();
  explicit SendFileManager(Key) {}

  // Starts the upload of a chat picture. A null receiver keeps the previous one. The upload
  // reports to the receiver it was started with (the chat the picture was sent in), never to
  // one that started a later upload: that chat would send the picture to its own partner.
  void addUploadImage(const std::string& messageId, const std::string& filePath,
                      const std::shared_ptr<ChatUploadFileDelegate>& receiver);

  void uploadProgressUpdated(const std::string& filePath, float percent) override;
  void uploadSucceeded(const std::string& filePath, const base::Json& ret) override;
  void uploadFailed(const std::string& filePath, const base::Json& error) override;

  std::shared_ptr<ChatUploadFileDelegate> uploaddelegate() const { return uploaddelegate_.lock(); }
  // Local file path → message id of every running upload.
  const base::Json& cacheMessages() const { return cacheMessages_; }

 private:
  std::string messageIdOf(const std::string& filePath) const;
  // The receiver of the upload of this file: the one it was started with while that one is
  // there, else the latest one when its list holds the message (the chat opened again).
  std::shared_ptr<ChatUploadFileDelegate> receiverOf(const std::string& filePath,
                                                     const std::string& messageId) const;

  std::weak_ptr<ChatUploadFileDelegate> uploaddelegate_;
  base::Json cacheMessages_ = base::Json::object();
  std::map<std::string, std::weak_ptr<ChatUploadFileDelegate>> receivers_;
};
