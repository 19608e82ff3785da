#pragma once
// Pictures picked from the album on their way to their message files. The row of a picked
// picture is stored as soon as it is picked, its payload naming the original photo ("original":
// the photo's file, "originalMetadata": its stored edits) and no upload file; its thumbnail and
// upload files are then written from the photo on a background queue, and the row's payload names
// them instead. A row still naming its photo (the program stopped while the files were written)
// is prepared again when its chat shows it, so a picked picture is never lost.
//
// Each prepared picture is announced on the main queue, in the order given, with
// kReadyNotification: {"messageuuid", "payload"} (the payload naming the files), or
// {"messageuuid", "failed": "1"} when the photo could not be read (its row is then marked
// failed, "8", and a resend prepares it again).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

namespace device {
class PhotoAsset;
}
namespace ui {
class Image;
}

class PickedPictures {
 public:
  static constexpr const char* kReadyNotification = "pickedPictureReady";

  struct Picture {
    std::string messageId;
    // A group or team row, else a one-to-one row.
    bool group = false;
    // The row's payload as stored, naming the photo.
    std::string payload;
    // The library's photo when it was just picked; else the one the payload names is read.
    std::shared_ptr<device::PhotoAsset> photo;
  };

  // The two files of one picture message in Documents/tempImage: a 200-point square JPEG
  // thumbnail and the picture prepared for upload; empty paths when they could not be written.
  struct Files {
    std::string thumb;
    std::string upload;
    double width = 0;
    double height = 0;
  };
  // Any thread but the main one.
  static Files writeFiles(const std::shared_ptr<ui::Image>& picture);

  // The stored payload of a picked picture: the chat's picture payload (without files) naming
  // the photo in place of the upload file.
  static std::string pendingPayload(const std::string& picturePayload, const device::PhotoAsset& photo);
  // Whether a row is an own picture whose files were never written.
  static bool isPending(const base::Json& message);
  // Whether the picture of that row is being prepared in this run.
  static bool isUnderWay(const std::string& messageId);
  // Prepares the pictures not under way already, one after the other on a background queue;
  // each row's payload (or failed status) is stored and announced, then `done` runs on the
  // main queue.
  static void prepare(std::vector<Picture> pictures, std::function<void()> done = {});
};
