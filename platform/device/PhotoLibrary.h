#pragma once
// The device's photo library: albums of photos, read as the picker needs them. On the desktop
// the albums are the picture folders under one root (ZORVI_PHOTO_LIBRARY, else the user's
// pictures folder): the root itself, each folder in it, and the picture picker's album folder.
// Photos come in library order (oldest first by modification time, then by name), each with a
// small aspect thumbnail, a screen-sized and a full picture (encoded bytes; the ui layer
// decodes them) and its metadata, where stored edits would be kept ("AdjustmentXMP"). A desktop
// photo carries no stored edits. Reports come on the main queue.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"

namespace device {

class PhotoAsset {
 public:
  // Longest side of the aspect thumbnail and of the screen-sized picture, in pixels.
  static constexpr int kThumbnailSide = 256;
  static constexpr int kFullScreenSide = 1136;

  explicit PhotoAsset(std::filesystem::path file, base::Json metadata = base::Json::object());
  virtual ~PhotoAsset() = default;

  const std::filesystem::path& file() const { return file_; }
  const base::Json& metadata() const { return metadata_; }
  // PNG bytes of the picture upright and fitted inside kThumbnailSide / kFullScreenSide (never
  // enlarged); empty when the file does not decode. A large picture is decoded at a fraction of
  // its size where its format allows (a camera photo's thumbnail never decodes all its pixels).
  // Any thread.
  virtual std::string aspectRatioThumbnail() const;
  virtual std::string fullScreenImage() const;
  // The file's own bytes; empty when unreadable.
  virtual std::string fullResolutionImage() const;

 private:
  std::filesystem::path file_;
  base::Json metadata_;
};

class PhotoAlbum {
 public:
  PhotoAlbum(std::optional<std::string> name, std::vector<std::shared_ptr<PhotoAsset>> photos);

  // None for an album without a name.
  const std::optional<std::string>& name() const { return name_; }
  // In library order.
  const std::vector<std::shared_ptr<PhotoAsset>>& photos() const { return photos_; }
  int64_t numberOfAssets() const { return static_cast<int64_t>(photos_.size()); }
  // The newest photo's thumbnail; empty for an album without photos.
  std::string posterImage() const;

 private:
  std::optional<std::string> name_;
  std::vector<std::shared_ptr<PhotoAsset>> photos_;
};

class PhotoLibrary {
 public:
  using AlbumBlock = std::function<void(const std::shared_ptr<PhotoAlbum>& album)>;
  using AssetBlock = std::function<void(const std::shared_ptr<PhotoAsset>& asset)>;
  using DoneBlock = std::function<void()>;
  using FailureBlock = std::function<void(const std::string& description)>;
  static constexpr const char* kRootVariable = "ZORVI_PHOTO_LIBRARY";

  virtual ~PhotoLibrary() = default;

  // The library the app reads: a folder library on defaultRoot() unless another was set.
  static std::shared_ptr<PhotoLibrary> shared();
  // Another library (tests); nullptr goes back to the folder library.
  static void setShared(std::shared_ptr<PhotoLibrary> library);
  // ZORVI_PHOTO_LIBRARY, else $XDG_PICTURES_DIR, else ~/Pictures.
  static std::filesystem::path defaultRoot();

  // Each album, then done, on the main queue; or the failure.
  void enumerateGroups(AlbumBlock each, DoneBlock done, FailureBlock failure);
  // Each photo of the album in library order, then done, on the main queue.
  void enumerateAssets(const std::shared_ptr<PhotoAlbum>& album, AssetBlock each, DoneBlock done);

 protected:
  // The albums now, in library order; nullopt with the error's description when the library
  // cannot be read.
  virtual std::optional<std::vector<std::shared_ptr<PhotoAlbum>>> readAlbums(std::string& error) = 0;
};

// The albums of picture folders under a root.
class FolderPhotoLibrary : public PhotoLibrary {
 public:
  // The name of the album of pictures the picker saved (ImagePicker::albumFolder()).
  static constexpr const char* kSavedPhotosAlbumName = "保存的照片";

  explicit FolderPhotoLibrary(std::filesystem::path root);
  const std::filesystem::path& root() const { return root_; }

  // The picture files of a folder (not its sub-folders) in library order.
  static std::vector<std::filesystem::path> picturesIn(const std::filesystem::path& folder);

 protected:
  std::optional<std::vector<std::shared_ptr<PhotoAlbum>>> readAlbums(std::string& error) override;

 private:
  std::filesystem::path root_;
};

}  // namespace device
