/*
 * Starts uploads in two steps: obtain a token, then give file, token and a fresh key to a
 * CloudFileUploader. The entry points without a token use the cached one while it is valid and
 * otherwise go through requestToken, whose continuation starts the same kind of upload when the
 * answer arrives. Results go to a weakly held delegate or to completion and progress blocks. The
 * token and its expiry in the user-defaults store are shared by all instances, so one request
 * serves later uploads too.
 */
#include "net/UpLoadFileService.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/Log.h"
#include "base/NumberText.h"
#include "base/UserDefaults.h"
#include "base/Uuid.h"
#include "net/CloudUploadDelegate.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"

namespace {

void startDelegateUpload(const std::string& token, const std::string& filePath, const std::string& key,
                         std::weak_ptr<CloudUploadDelegate> delegate) {
  auto uploader = CloudFileUploader::initWithToken(token);
  // The delegate is set before uploadFile, so that it is in place for the first report.
  uploader->setDelegate(std::move(delegate));
  uploader->uploadFile(filePath, key);
}

}  // namespace

UpLoadFileService& UpLoadFileService::singleton() {
  static UpLoadFileService* instance = new UpLoadFileService();
  return *instance;
}

int64_t UpLoadFileService::getCurrentTime() { return base::nowMs(); }

std::string UpLoadFileService::pictureKey() { return base::uuidHex32(); }

std::string UpLoadFileService::voiceKey() {
  return fmt::format("audio/{}/{}.spx", base::formatDate(base::now(), "YYYYMMdd"), base::uuidHex32());
}

std::optional<std::string> UpLoadFileService::cachedToken() {
  const base::UserDefaults& defaults = base::UserDefaults::standard();
  const std::optional<std::string> token = defaults.stringForKey(kTokenKey);
  const int64_t expiry = base::integerValue(defaults.stringForKey(kExpiryKey).value_or(""));
  // A token without a usable expiry counts as absent. With an expiry of 5000 the token is still
  // returned at 4999, but at 5000 it is not.
  if (!token || expiry == 0 || getCurrentTime() >= expiry) return std::nullopt;
  return token;
}

void UpLoadFileService::requestToken(std::function<void(const std::string& token)> onToken,
                                     std::function<void()> onFailure) {
  // The shared request fields are copied and completed here, because this overload takes the whole
  // envelope and no separate request code.
  base::Json envelope = GameCommon::shareGameCommon().getNetCommomDic();
  envelope["method"] = RequestCode::kUploadToken;
  RequestForResultManager::singleton().requestResult(
      envelope, nullptr,
      [onToken](const io::HttpOperationRef&, const base::Json& entity) {
        const int64_t seconds = base::integerValue(GameCommon::fieldText(entity, "expireSeconds"));
        // The lifetime arrives in seconds while the clock counts milliseconds: an answer at
        // 1000000 with expireSeconds 3600 gives 1000000 + 3600000 = 4600000. It is worked out
        // before onToken runs, so time spent starting the upload does not lengthen it.
        const std::string expiry = fmt::format("{}", getCurrentTime() + seconds * 1000);
        const std::string token = GameCommon::fieldText(entity, "uploadToken");
        if (onToken) onToken(token);
        base::UserDefaults& defaults = base::UserDefaults::standard();
        // The token is written before its expiry. A stop between the two writes leaves the new
        // token beside the older expiry, never the old token beside a new expiry, which would keep
        // a worn-out token in use.
        defaults.setString(kTokenKey, token);
        defaults.synchronize();
        defaults.setString(kExpiryKey, expiry);
        defaults.synchronize();
      },
      [onFailure](const io::HttpOperationRef&, const base::Json&) {
        if (onFailure) onFailure();
      },
      "");
}

void UpLoadFileService::simpleUpload(const std::string& filePath, std::weak_ptr<CloudUploadDelegate> delegate) {
  if (const auto token = cachedToken())
    simpleUpload(*token, filePath, std::move(delegate));
  else
    getUploadImageToken(filePath, std::move(delegate), kPictureType);
}

void UpLoadFileService::simpleUploadAudio(const std::string& filePath, std::weak_ptr<CloudUploadDelegate> delegate) {
  // The check is made at the call. Without a valid token the upload starts later, from the token
  // answer, and the type passed on is what selects a voice key there.
  if (const auto token = cachedToken())
    simpleUploadAudioFilePath(*token, filePath, std::move(delegate));
  else
    getUploadImageToken(filePath, std::move(delegate), kVoiceType);
}

void UpLoadFileService::simpleUploadWithBlock(const std::string& filePath, Complete complete, Progress progress) {
  if (const auto token = cachedToken())
    simpleUploadWithBlock(*token, filePath, std::move(complete), std::move(progress));
  else
    getUploadImageTokenWithBlock(filePath, std::move(complete), std::move(progress));
}

void UpLoadFileService::simpleUpload(const std::string& token, const std::string& filePath,
                                     std::weak_ptr<CloudUploadDelegate> delegate) {
  // The given token is used as it is; its expiry is checked in cachedToken, not here.
  startDelegateUpload(token, filePath, pictureKey(), std::move(delegate));
}

void UpLoadFileService::simpleUploadAudioFilePath(const std::string& token, const std::string& filePath,
                                                  std::weak_ptr<CloudUploadDelegate> delegate) {
  startDelegateUpload(token, filePath, voiceKey(), std::move(delegate));
}

void UpLoadFileService::simpleUploadWithBlock(const std::string& token, const std::string& filePath,
                                              Complete complete, Progress progress) {
  CloudFileUploader::initWithToken(token)->uploadFile(filePath, pictureKey(), std::move(complete),
                                                      std::move(progress));
}

void UpLoadFileService::getUploadImageToken(const std::string& filePath, std::weak_ptr<CloudUploadDelegate> delegate,
                                            int64_t type) {
  // The continuations hold no reference to this service: callers may use a short-lived one.
  requestToken(
      [filePath, delegate, type](const std::string& token) {
        // The key is made when the token arrives, not when it was asked for, so a voice key
        // carries the date of the answer.
        if (type == kPictureType)
          startDelegateUpload(token, filePath, pictureKey(), delegate);
        else if (type == kVoiceType)
          startDelegateUpload(token, filePath, voiceKey(), delegate);
      },
      [filePath, delegate] {
        // The delegate is locked at the moment of failure. If it went away during the token
        // request, nothing is reported.
        if (const auto receiver = delegate.lock()) receiver->uploadFailed(filePath, nullptr);
      });
}

void UpLoadFileService::getUploadImageTokenWithBlock(const std::string& filePath, Complete complete,
                                                     Progress progress) {
  // Both continuations hold their own copy of complete, since either may be the one that runs.
  requestToken(
      [filePath, complete, progress](const std::string& token) {
        CloudFileUploader::initWithToken(token)->uploadFile(filePath, pictureKey(), complete, progress);
      },
      [complete] {
        base::log::line("上传凭证获取失败");
        // The caller hears of the failed token request as of a failed upload.
        sdk::CloudResponseInfo info;
        info.error = io::HttpError{io::HttpErrorCode::NetworkError, 0, "upload token request failed"};
        if (complete) complete(info, std::string(), base::Json());
      });
}
