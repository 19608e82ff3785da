#pragma once
// Uploads pictures and voice files to cloud storage: gets an upload token from the application
// server ("222", cached in the user-defaults store until it expires), makes the file's key and
// runs the upload through a CloudFileUploader. Main queue only.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "net/CloudFileUploader.h"

class CloudUploadDelegate;

class UpLoadFileService {
 public:
  using Complete = CloudFileUploader::Complete;
  using Progress = CloudFileUploader::Progress;

  static constexpr const char* kTokenKey = "uploadImageToken";
  static constexpr const char* kExpiryKey = "tokenEfficaciousTime";
  static constexpr int64_t kPictureType = 0;
  static constexpr int64_t kVoiceType = 1;

  static UpLoadFileService& singleton();

  UpLoadFileService() = default;
  virtual ~UpLoadFileService() = default;

  // Uploads a picture under a new picture key, with the cached token while it is valid, else
  // after a token request; reports to the delegate.
  void simpleUpload(const std::string& filePath, std::weak_ptr<CloudUploadDelegate> delegate);
  // The same for a voice file under a new voice key.
  void simpleUploadAudio(const std::string& filePath, std::weak_ptr<CloudUploadDelegate> delegate);
  // Uploads a picture and reports to the blocks. A failed token request reaches the completion
  // as a failed upload (an error, no key, a null answer).
  void simpleUploadWithBlock(const std::string& filePath, Complete complete, Progress progress);

  // Uploads with the given token.
  void simpleUpload(const std::string& token, const std::string& filePath,
                    std::weak_ptr<CloudUploadDelegate> delegate);
  void simpleUploadAudioFilePath(const std::string& token, const std::string& filePath,
                                 std::weak_ptr<CloudUploadDelegate> delegate);
  void simpleUploadWithBlock(const std::string& token, const std::string& filePath, Complete complete,
                             Progress progress);

  // Requests a token, then uploads as the type says (kPictureType, kVoiceType; any other starts
  // nothing). A failed request reports uploadFailed with a null error.
  void getUploadImageToken(const std::string& filePath, std::weak_ptr<CloudUploadDelegate> delegate,
                           int64_t type);
  void getUploadImageTokenWithBlock(const std::string& filePath, Complete complete, Progress progress);

  // Milliseconds since 1970 on the process clock, fraction cut off.
  static int64_t getCurrentTime();

  // A picture key: a new UUID's 32 upper-case hexadecimal digits.
  static std::string pictureKey();
  // A voice key: "audio/<YYYYMMdd>/<new UUID digits>.spx" with today's date in the device's zone.
  // "YYYY" is the week-based year, which differs from the calendar year in the days around
  // 1 January; the stored keys have always been made this way, so it stays.
  static std::string voiceKey();

  // The cached token while "tokenEfficaciousTime" is after now (strictly); else nullopt.
  static std::optional<std::string> cachedToken();

  // The delegate used by UpLoadImageService.
  std::shared_ptr<CloudUploadDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<CloudUploadDelegate> delegate) { delegate_ = std::move(delegate); }

 protected:
  // Sends request "222" (a whole envelope, no session token needed), stores the new token and
  // expiry after onToken has started the upload; onFailure runs when the request fails.
  static void requestToken(std::function<void(const std::string& token)> onToken,
                           std::function<void()> onFailure);

 private:
  std::weak_ptr<CloudUploadDelegate> delegate_;
};
