#pragma once
// The process-wide reader of the device's photo library behind the photo picker: it lists the
// albums and the photos of one album, keeps both lists so that photos can be addressed by index,
// describes an album for the album list and produces a photo's picture at one of three sizes,
// the largest with the photo's stored edits applied. Callers drop the lists when done.
//
// The lists are replaced on the main thread; the photo list is held as one shared snapshot, so
// that background work started on a list keeps reading that list while a new one replaces it.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace device {
class PhotoAlbum;
class PhotoAsset;
class PhotoLibrary;
}  // namespace device
namespace ui {
class Image;
}

class PhotoLibraryHelper {
 public:
  using Group = std::shared_ptr<device::PhotoAlbum>;
  using Asset = std::shared_ptr<device::PhotoAsset>;
  using PhotoList = std::shared_ptr<const std::vector<Asset>>;
  using GroupListResult = std::function<void(const std::vector<Group>& groups)>;
  using PhotoListResult = std::function<void(const std::vector<Asset>& photos)>;

  // The album description of getGroupInfo: "name" ("notName" for an album without one),
  // "count", and the poster picture, nullptr when the album has none.
  struct GroupInfo {
    std::string name;
    int64_t count = 0;
    std::shared_ptr<ui::Image> thumbnail;
  };

  // Picture types: the aspect thumbnail, the screen-sized picture, the full picture with edits.
  static constexpr int kThumbnail = 0;
  static constexpr int kFullScreen = 1;
  static constexpr int kFullResolution = 2;

  static PhotoLibraryHelper& sharedPhotoLibraryHelper();

  PhotoLibraryHelper(const PhotoLibraryHelper&) = delete;
  PhotoLibraryHelper& operator=(const PhotoLibraryHelper&) = delete;

  // Replaces the album list and delivers it once the library has reported every album; a
  // library that cannot be read writes "Error : <description>" and delivers nothing.
  void getGroupList(GroupListResult result);
  // Replaces the photo list with the album's photos and delivers it (library order, reversed
  // when bReverse).
  void getPhotoListOfGroup(const Group& group, PhotoListResult result);
  void getPhotoListOfGroupByIndex(int64_t index, PhotoListResult result);

  int64_t getGroupCount() const;
  int64_t getPhotoCountOfCurrentGroup() const;
  // Any thread; the poster is decoded here (the album's newest photo, at thumbnail size).
  GroupInfo getGroupInfo(int64_t index) const;
  // The name and the count alone, without the poster: what the album list shows. Cheap enough
  // for the main thread.
  GroupInfo getGroupNameAndCount(int64_t index) const;

  // Any thread. The picture of the type, or nullptr (no such photo, an unknown type, a file
  // that does not decode).
  static std::shared_ptr<ui::Image> getImageFromAsset(const Asset& asset, int type);
  std::shared_ptr<ui::Image> getImageAtIndex(int64_t index, int type) const;
  Asset getAssetAtIndex(int64_t index) const;
  // The photo list as it stands now (never null), for work that must keep reading it.
  PhotoList photoList() const;
  static Asset assetAt(const PhotoList& list, int64_t index);

  bool bReverse() const;
  void setBReverse(bool reverse);
  // Drops the album list and the photo list.
  void clearData();

 private:
  PhotoLibraryHelper() = default;
  std::shared_ptr<device::PhotoLibrary> initAsset();
  // The album at the index of the album list, or nullptr.
  Group groupAt(int64_t index) const;

  mutable std::mutex mutex_;
  std::shared_ptr<device::PhotoLibrary> assetsLibrary_;
  std::vector<Group> assetGroups_;
  PhotoList assetPhotos_ = std::make_shared<const std::vector<Asset>>();
  bool bReverse_ = false;
  // Each listing's number: only the latest may replace a list.
  uint64_t groupListing_ = 0;
  uint64_t photoListing_ = 0;
};
