#include "net/CloudFileUploader.h"

#include "base/Folders.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "net/CloudUploadDelegate.h"
#include "net/NetManager.h"

std::shared_ptr<CloudFileUploader> CloudFileUploader::initWithToken(std::string token) {
  return std::make_shared<CloudFileUploader>(Key(), std::move(token));
}

std::filesystem::path CloudFileUploader::fileRecorder() {
  std::filesystem::path folder = base::Folders::documents() / "tempUploadImageDoc";
  base::Folders::ensure(folder);
  return folder;
}

void CloudFileUploader::uploadFile(const std::string& filePath, const std::string& key) {
  auto self = shared_from_this();
  uploadFile(
      filePath, key,
      [self, filePath](const sdk::CloudResponseInfo& info, const std::string&, const base::Json& answer) {
        const std::shared_ptr<CloudUploadDelegate> delegate = self->delegate();
        if (!delegate) return;
        if (info.error)
          delegate->uploadFailed(filePath, NetManager::jsonOfHttpError(*info.error));
        else
          delegate->uploadSucceeded(filePath, answer);
      },
      [self, filePath](const std::string&, float percent) {
        auto report = [self, filePath, percent] {
          if (const auto delegate = self->delegate()) delegate->uploadProgressUpdated(filePath, percent);
        };
        // Reported in place when already on the main queue, so that no progress arrives after
        // the completion.
        if (base::Queue::main().isCurrent())
          report();
        else
          base::Queue::main().async(std::move(report));
      });
}

void CloudFileUploader::uploadFile(const std::string& filePath, const std::string& key, Complete complete,
                                   Progress progress) {
  sdk::CloudUploader client(fileRecorder());
  // An upload made for the signed-in user is his alone, as his requests are: once another user's
  // database opens it is cancelled, and nothing more of it is reported to anyone.
  const std::filesystem::path userStore = NetManager::userStoreNow();
  Progress reported;
  if (progress)
    reported = [progress = std::move(progress), userStore](const std::string& storedKey, float percent) {
      if (!NetManager::isEnded(userStore)) progress(storedKey, percent);
    };
  // The client's completion holds this uploader until it has run.
  auto self = shared_from_this();
  const io::HttpOperationRef transfer = client.put(
      filePath, key, token_, std::move(reported),
      [self, userStore, complete = std::move(complete)](const sdk::CloudResponseInfo& info,
                                                        const std::string& storedKey, const base::Json& answer) {
        if (NetManager::isEnded(userStore)) {
          base::log::debug("upload of the previous user ended: " + storedKey);
          return;
        }
        if (complete) complete(info, storedKey, answer);
      });
  NetManager::singleton().endWithTheUser(transfer, userStore);
}

void CloudFileUploader::uploadFile(const std::string& filePath, const std::string& key, Complete complete) {
  uploadFile(filePath, key, std::move(complete), nullptr);
}
