#pragma once
// The picture picker: takes one picture from the camera or the photo library, optionally with
// the editing step (the edited picture is the centred square of the original), or is cancelled.
// With a maximum above one it takes up to that many pictures, in the order the user chose them.
// Pictures saved to the album land in the album folder.
//
// The device's sources are pluggable: the desktop program offers no camera and a file chooser
// of pictures as the library; tests hand over files. A source answers a request later with the
// chosen file, or nullopt when the user cancelled. Every report comes on the main queue.

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace device {

enum class ImagePickerSourceType { PhotoLibrary, Camera, SavedPhotosAlbum };

class ImagePicker;

class ImagePickerDelegate {
 public:
  virtual ~ImagePickerDelegate() = default;
  // info: kMediaType "public.image", kOriginalImage (the picked file), and with editing on
  // kEditedImage (the square crop, a PNG file in the temporary folder).
  virtual void imagePickerDidFinishPicking(ImagePicker& picker, const base::Json& info) {}
  virtual void imagePickerDidCancel(ImagePicker& picker) {}
  // A picker whose maximum is above one: the picture files, in the order chosen (at least one,
  // at most the maximum).
  virtual void imagePickerDidFinishPickingPictures(ImagePicker& picker,
                                                   const std::vector<std::filesystem::path>& pictures) {}
};

class ImagePicker : public std::enable_shared_from_this<ImagePicker> {
 public:
  static constexpr const char* kMediaType = "UIImagePickerControllerMediaType";
  static constexpr const char* kOriginalImage = "UIImagePickerControllerOriginalImage";
  static constexpr const char* kEditedImage = "UIImagePickerControllerEditedImage";
  static constexpr const char* kImageType = "public.image";

  // A source: called with a function to answer with the picked file (nullopt: cancelled).
  using Answer = std::function<void(std::optional<std::filesystem::path>)>;
  using Source = std::function<void(Answer)>;
  // A source choosing several pictures: called with the most it may hand over and a function to
  // answer with the files in the order chosen (none: cancelled).
  using SeveralAnswer = std::function<void(std::vector<std::filesystem::path>)>;
  using SeveralSource = std::function<void(size_t maximum, SeveralAnswer)>;

  // Installs (or, with nullptr, removes) the device's source of a type. Camera and library are
  // separate; the saved-photos album uses the library's source.
  static void setSource(ImagePickerSourceType type, Source source);
  // Installs (or removes) the source of a type that can choose several pictures (the desktop
  // file chooser selects several). A type with only a one-picture source still serves a picker
  // of several with one picture, and the other way round.
  static void setSeveralSource(ImagePickerSourceType type, SeveralSource source);
  static bool isSourceTypeAvailable(ImagePickerSourceType type);
  // Removes every source.
  static void resetForTesting();

  ImagePickerSourceType sourceType() const { return sourceType_; }
  void setSourceType(ImagePickerSourceType type) { sourceType_ = type; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  // The most pictures one request takes (1 by default, never below 1).
  size_t maximumCount() const { return maximumCount_; }
  void setMaximumCount(size_t count) { maximumCount_ = count == 0 ? 1 : count; }
  std::weak_ptr<ImagePickerDelegate> delegate() const { return delegate_; }
  void setDelegate(std::weak_ptr<ImagePickerDelegate> delegate) { delegate_ = std::move(delegate); }

  // Asks the source for a picture. False (and nothing happens) when the source type is not
  // available or a request of this picker is under way.
  bool present();
  bool isPresenting() const { return presenting_; }

  // The centred square of a picture file written as PNG to `to`; false when it does not decode
  // or cannot be written.
  static bool writeCentredSquare(const std::filesystem::path& from, const std::filesystem::path& to);

  // The album folder: home/Pictures/Album.
  static std::filesystem::path albumFolder();
  // Copies a picture into the album under a new name; the completion (may be empty) gets
  // whether it was saved, on the main queue.
  static void saveImageToPhotosAlbum(const std::filesystem::path& picture, std::function<void(bool)> completion);

 private:
  void finish(std::optional<std::filesystem::path> picked);
  void finishSeveral(std::vector<std::filesystem::path> picked);

  ImagePickerSourceType sourceType_ = ImagePickerSourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  size_t maximumCount_ = 1;
  bool presenting_ = false;
  std::weak_ptr<ImagePickerDelegate> delegate_;
};

}  // namespace device
