#pragma once
// The chat screen's side of the chat uploads: reports about one message's file. "index" is the
// message's row in the receiver's list; "type" is "image" or "audio".

#include <cstdint>
#include <string>

class ChatUploadFileDelegate {
 public:
  virtual ~ChatUploadFileDelegate() = default;

  // The row of the message with that id; asked before every report.
  virtual int64_t uploadMessageIndex(const std::string& messageId) = 0;
  virtual void uploading(int64_t index, const std::string& messageId, const std::string& type) = 0;
  virtual void uploadProgressUpdated(int64_t index, const std::string& messageId, float percent,
                                     const std::string& type) = 0;
  // The file is stored under the key; the receiver now sends the chat message with it.
  virtual void uploadFinish(int64_t index, const std::string& messageId, const std::string& fileKey,
                            const std::string& type) = 0;
  virtual void uploadFail(int64_t index, const std::string& messageId, const std::string& type) = 0;
};
