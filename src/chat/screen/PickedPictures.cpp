/*
 * Turns a picked photo into a thumbnail file and an upload file, and moves its row from naming the
 * photo to naming the files. pendingPayload() makes the first form and isPending() recognises it;
 * prepare() reads and writes on the global queue, then finish() stores and announces each result
 * on the main queue. The set of ids under way has no lock, so prepare() and isUnderWay() have to
 * be called on the main thread.
 */
#include "chat/screen/PickedPictures.h"

#include <set>
#include <utility>

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Queue.h"
#include "chat/screen/KKChatController.h"
#include "device/PhotoLibrary.h"
#include "media/HandleImage.h"
#include "media/PhotoLibraryHelper.h"
#include "store/DataStoreManager.h"
#include "ui/Image.h"

namespace {

using base::Json;

constexpr double kThumbSide = 200;
constexpr double kThumbQuality = 0.5;
constexpr const char* kOriginal = "original";
constexpr const char* kOriginalMetadata = "originalMetadata";

// Text that is unreadable or holds no object yields an empty object, so callers can look up and
// set keys without a check.
Json parsedPayload(const std::string& text) {
  auto parsed = base::parseJson(text);
  return parsed && parsed->is_object() ? *parsed : Json::object();
}

// The ids of the pictures being prepared; main thread only.
std::set<std::string>& underWay() {
  static std::set<std::string> ids;
  return ids;
}

// The photo a stored payload names, as the library would hand it over.
std::shared_ptr<device::PhotoAsset> namedPhoto(const Json& payload) {
  const std::string file = GameCommon::fieldText(payload, kOriginal);
  if (file.empty()) return nullptr;
  const auto metadata = payload.find(kOriginalMetadata);
  return std::make_shared<device::PhotoAsset>(
      file, metadata != payload.end() && metadata->is_object() ? *metadata : Json::object());
}

struct Outcome {
  PickedPictures::Picture picture;
  PickedPictures::Files files;
};

// The stored payload once the files are written: the same payload naming them.
std::string completedPayload(const std::string& pending, const PickedPictures::Files& files) {
  Json payload = parsedPayload(pending);
  // With the photo's keys gone and "title" set, isPending() is false from here on and the row is
  // not prepared again.
  payload.erase(kOriginal);
  payload.erase(kOriginalMetadata);
  payload["thumb"] = files.thumb;
  payload["title"] = files.upload;
  payload["width"] = files.width;
  payload["height"] = files.height;
  return base::toJsonText(payload);
}

void finish(const Outcome& outcome) {
  const std::string& id = outcome.picture.messageId;
  // The id is released before anything is posted, so a listener that starts a retry at once is not
  // skipped by prepare() as still under way.
  underWay().erase(id);
  auto& center = base::NotificationCenter::defaultCenter();
  // One missing file fails the whole picture. The payload is left alone and still names the photo,
  // which is what a later attempt reads.
  if (outcome.files.thumb.empty() || outcome.files.upload.empty()) {
    DataStoreManager::refreshNormalMessageOrGroupMessageStatusWithId(id, "8");
    center.post(PickedPictures::kReadyNotification, nullptr, Json{{"messageuuid", id}, {"failed", "1"}});
    return;
  }
  const std::string payload = completedPayload(outcome.picture.payload, outcome.files);
  if (outcome.picture.group) {
    DataStoreManager::changeMyGroupMessage(id, payload);
  } else {
    DataStoreManager::changeMyMessage(id, payload);
  }
  center.post(PickedPictures::kReadyNotification, nullptr, Json{{"messageuuid", id}, {"payload", payload}});
}

}  // namespace

PickedPictures::Files PickedPictures::writeFiles(const std::shared_ptr<ui::Image>& picture) {
  Files files;
  // The empty paths returned here are what finish() takes as failure.
  if (!picture || picture->isEmpty()) return files;
  const auto thumb = HandleImage::image(picture, {kThumbSide, kThumbSide});
  if (auto path = KKChatController::writeImageToFile(thumb ? thumb->jpegData(kThumbQuality) : "")) {
    files.thumb = *path;
  }
  if (auto path = KKChatController::writeImageToFile(HandleImage::handleImage(picture))) {
    files.upload = *path;
  }
  // This is the size of the picture as loaded, not of the thumbnail or the upload file.
  files.width = picture->size().width;
  files.height = picture->size().height;
  return files;
}

std::string PickedPictures::pendingPayload(const std::string& picturePayload,
                                           const device::PhotoAsset& photo) {
  Json payload = parsedPayload(picturePayload);
  // No upload file yet: nothing uploads the row until its files are written.
  payload.erase("title");
  payload["thumb"] = "";
  payload[kOriginal] = photo.file().string();
  // Edits are stored only if there are some; namedPhoto() uses an empty object when the key is
  // missing.
  if (photo.metadata().is_object() && !photo.metadata().empty()) payload[kOriginalMetadata] = photo.metadata();
  return base::toJsonText(payload);
}

bool PickedPictures::isPending(const Json& message) {
  if (GameCommon::fieldText(message, "sender") != "you") return false;
  const Json payload = parsedPayload(GameCommon::fieldText(message, "payload"));
  // The test is whether "title" is there, not what it holds: even an empty one means the row is no
  // longer pending.
  return GameCommon::fieldText(payload, "type") == "img" && !payload.contains("title") &&
         !GameCommon::fieldText(payload, kOriginal).empty();
}

bool PickedPictures::isUnderWay(const std::string& messageId) { return underWay().count(messageId) != 0; }

void PickedPictures::prepare(std::vector<Picture> pictures, std::function<void()> done) {
  std::vector<Picture> work;
  for (auto& picture : pictures) {
    // insert() claims the id and tells in the same step whether it was free. An id given twice, or
    // given again before the first run has finished, is therefore prepared once. Pictures without
    // an id are dropped, since their result could not be matched to a row.
    if (picture.messageId.empty() || !underWay().insert(picture.messageId).second) continue;
    work.push_back(std::move(picture));
  }
  // Queued even when no picture is left to prepare, so `done` is still called, and never before
  // prepare() has queued its work.
  base::Queue::global().async([work = std::move(work), done = std::move(done)]() mutable {
    std::vector<Outcome> outcomes;
    for (auto& picture : work) {
      auto photo = picture.photo ? picture.photo : namedPhoto(parsedPayload(picture.payload));
      auto image = PhotoLibraryHelper::getImageFromAsset(photo, PhotoLibraryHelper::kFullResolution);
      base::log::debug("image--->>" + (image ? std::to_string(static_cast<int64_t>(image->size().width)) + "x" +
                                                  std::to_string(static_cast<int64_t>(image->size().height))
                                            : std::string("(null)")));
      // The outcome keeps its Picture until the main queue has dealt with it; without the reset it
      // would hold on to every photo until then as well.
      picture.photo.reset();
      Files files = writeFiles(image);
      outcomes.push_back({std::move(picture), std::move(files)});
    }
    // The results go over in one task after the last picture is written. That keeps the given
    // order, but the first picture is not announced until the whole list is through.
    base::Queue::main().async([outcomes = std::move(outcomes), done = std::move(done)] {
      for (const auto& outcome : outcomes) finish(outcome);
      if (done) done();
    });
  });
}
