/*
 * Lists the device's photo groups and the pictures of one group, keeps the latest results, and
 * decodes pictures from them by index. A listing collects into its own vector and, when it
 * finishes, replaces the stored list under mutex_ unless a newer listing of the same kind has
 * begun. Groups must be listed before one is picked by index, and a group's pictures before a
 * picture is. Index lookups outside the stored list give null or default values.
 */
#include "media/PhotoLibraryHelper.h"

#include <algorithm>

#include "base/Log.h"
#include "device/PhotoLibrary.h"
#include "ui/Geometry.h"
#include "ui/Image.h"
#include "ui/ImageFilter.h"

// Never deleted, so the raw `this` held by the listing callbacks stays valid until the process
// ends.
PhotoLibraryHelper& PhotoLibraryHelper::sharedPhotoLibraryHelper() {
  static PhotoLibraryHelper* helper = new PhotoLibraryHelper();
  return *helper;
}

std::shared_ptr<device::PhotoLibrary> PhotoLibraryHelper::initAsset() {
  std::lock_guard lock(mutex_);
  // The device's library as it stands now (tests set their own).
  assetsLibrary_ = device::PhotoLibrary::shared();
  return assetsLibrary_;
}

// The result runs only for the newest listing that finishes; an error is just logged here.
void PhotoLibraryHelper::getGroupList(GroupListResult result) {
  // initAsset locks mutex_ itself, so it runs before the lock below is taken.
  auto library = initAsset();
  auto groups = std::make_shared<std::vector<Group>>();
  uint64_t listing = 0;
  {
    std::lock_guard lock(mutex_);
    // The number tells overlapping calls apart: if two calls take 4 and 5, the finish of 4 finds 5
    // here and drops its list without calling its result.
    listing = ++groupListing_;
  }
  library->enumerateGroups(
      [groups](const Group& group) { groups->push_back(group); },
      [this, groups, listing, result] {
        std::vector<Group> list = *groups;
        {
          std::lock_guard lock(mutex_);
          if (listing != groupListing_) return;  // a later listing replaced this one
          if (bReverse_) std::reverse(list.begin(), list.end());
          assetGroups_ = list;
        }
        // Called after the lock is released, so the result may call groupAt or another locking
        // method.
        if (result) result(list);
      },
      [](const std::string& description) { base::log::line("Error : " + description); });
}

// Works as getGroupList does, but with its own counter, so listing groups does not cancel a
// picture listing.
void PhotoLibraryHelper::getPhotoListOfGroup(const Group& group, PhotoListResult result) {
  auto library = initAsset();
  auto photos = std::make_shared<std::vector<Asset>>();
  uint64_t listing = 0;
  {
    std::lock_guard lock(mutex_);
    listing = ++photoListing_;
  }
  library->enumerateAssets(
      group, [photos](const Asset& asset) { photos->push_back(asset); },
      [this, photos, listing, result] {
        std::vector<Asset> list = *photos;
        {
          std::lock_guard lock(mutex_);
          if (listing != photoListing_) return;
          if (bReverse_) std::reverse(list.begin(), list.end());
          // A new vector is stored instead of changing the old one, so a list handed out earlier
          // by photoList keeps its contents.
          assetPhotos_ = std::make_shared<const std::vector<Asset>>(list);
        }
        if (result) result(list);
      });
}

void PhotoLibraryHelper::getPhotoListOfGroupByIndex(int64_t index, PhotoListResult result) {
  getPhotoListOfGroup(groupAt(index), std::move(result));
}

int64_t PhotoLibraryHelper::getGroupCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int64_t>(assetGroups_.size());
}

int64_t PhotoLibraryHelper::getPhotoCountOfCurrentGroup() const {
  std::lock_guard lock(mutex_);
  return static_cast<int64_t>(assetPhotos_->size());
}

PhotoLibraryHelper::Group PhotoLibraryHelper::groupAt(int64_t index) const {
  std::lock_guard lock(mutex_);
  if (index < 0 || index >= static_cast<int64_t>(assetGroups_.size())) return nullptr;
  return assetGroups_[static_cast<size_t>(index)];
}

PhotoLibraryHelper::GroupInfo PhotoLibraryHelper::getGroupNameAndCount(int64_t index) const {
  GroupInfo info;
  const Group group = groupAt(index);
  if (!group) return info;
  info.name = group->name().value_or("notName");
  // A missing name and an empty one both end up as "notName".
  if (info.name.empty()) info.name = "notName";
  info.count = group->numberOfAssets();
  return info;
}

PhotoLibraryHelper::GroupInfo PhotoLibraryHelper::getGroupInfo(int64_t index) const {
  GroupInfo info = getGroupNameAndCount(index);
  const Group group = groupAt(index);
  if (!group) return info;
  const std::string poster = group->posterImage();
  if (!poster.empty()) {
    auto image = ui::Image::fromBytes(poster);
    if (image && !image->isEmpty()) info.thumbnail = image;
  }
  return info;
}

std::shared_ptr<ui::Image> PhotoLibraryHelper::getImageFromAsset(const Asset& asset, int type) {
  if (!asset) return nullptr;
  std::string bytes;
  switch (type) {
    case kThumbnail:
      bytes = asset->aspectRatioThumbnail();
      break;
    case kFullScreen:
      bytes = asset->fullScreenImage();
      break;
    case kFullResolution:
      bytes = asset->fullResolutionImage();
      break;
    default:
      return nullptr;
  }
  auto image = bytes.empty() ? nullptr : ui::Image::fromBytes(bytes);
  if (!image || image->isEmpty()) return nullptr;
  if (type != kFullResolution) return image;
  // Stored edits, when they turn into filters, are run over the full picture in order.
  const auto& metadata = asset->metadata();
  // Metadata that is not an object yields end() too, so the next check covers both cases.
  const auto xmp = metadata.is_object() ? metadata.find("AdjustmentXMP") : metadata.end();
  if (xmp == metadata.end() || !xmp->is_string()) return image;
  // The filters get the extent in pixels, not in scaled points.
  const ui::Rect extent = ui::Rect::make(0, 0, image->pixelWidth(), image->pixelHeight());
  const auto filters = ui::ImageFilter::filterArrayFromSerializedXMP(xmp->get<std::string>(), extent);
  if (!filters) return image;
  std::shared_ptr<ui::Image> output = image;
  for (const auto& filter : *filters) output = filter.outputImage(*output);
  // The filtered picture takes over the original's scale; an empty result falls back to the
  // unedited picture.
  return output && !output->isEmpty() ? output->withScale(image->scale()) : image;
}

std::shared_ptr<ui::Image> PhotoLibraryHelper::getImageAtIndex(int64_t index, int type) const {
  return getImageFromAsset(getAssetAtIndex(index), type);
}

PhotoLibraryHelper::Asset PhotoLibraryHelper::getAssetAtIndex(int64_t index) const { return assetAt(photoList(), index); }

PhotoLibraryHelper::PhotoList PhotoLibraryHelper::photoList() const {
  std::lock_guard lock(mutex_);
  return assetPhotos_;
}

PhotoLibraryHelper::Asset PhotoLibraryHelper::assetAt(const PhotoList& list, int64_t index) {
  // The size is cast to signed so that negative indexes compare correctly: with 3 pictures, 0 to 2
  // pass, while -1 and 3 give null.
  if (!list || index < 0 || index >= static_cast<int64_t>(list->size())) return nullptr;
  return (*list)[static_cast<size_t>(index)];
}

bool PhotoLibraryHelper::bReverse() const {
  std::lock_guard lock(mutex_);
  return bReverse_;
}

// The order is applied when a listing finishes, so lists already stored keep theirs.
void PhotoLibraryHelper::setBReverse(bool reverse) {
  std::lock_guard lock(mutex_);
  bReverse_ = reverse;
}

void PhotoLibraryHelper::clearData() {
  std::lock_guard lock(mutex_);
  assetGroups_.clear();
  // An empty list, not null, because getPhotoCountOfCurrentGroup dereferences it unchecked.
  assetPhotos_ = std::make_shared<const std::vector<Asset>>();
}
