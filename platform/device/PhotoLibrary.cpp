/*
 * Builds albums from picture folders and hands them to callbacks on the main queue.
 * enumerateGroups() calls the virtual readAlbums() on the caller's thread; the folder library
 * answers by listing files and wrapping each in an asset, without opening the pictures. Pixels are
 * decoded anew at each request for a thumbnail or screen-sized picture, since nothing is cached.
 * The shared library is made on first use behind a mutex.
 */
#include "device/PhotoLibrary.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <mutex>
#include <set>
#include <system_error>

#include "base/Folders.h"
#include "base/Queue.h"
#include "device/ImagePicker.h"

namespace device {

namespace {

// The picture upright, fitted inside side × side, as PNG bytes (stored, not deflated). A picture larger than that is
// decoded straight at the fitted size (the JPEG decoder then reads only a fraction of it).
std::string photoLibraryFitted(const std::filesystem::path& file, int side) {
  GError* error = nullptr;
  int fileWidth = 0;
  int fileHeight = 0;
  // When the format is not recognised, large is false and the plain loader below reports the
  // failure.
  const bool large = gdk_pixbuf_get_file_info(file.c_str(), &fileWidth, &fileHeight) != nullptr &&
                     std::max(fileWidth, fileHeight) > side;
  // With the aspect ratio kept, side 256 turns a 4000 × 3000 picture into 256 × 192.
  GdkPixbuf* original = large ? gdk_pixbuf_new_from_file_at_scale(file.c_str(), side, side, TRUE, &error)
                              : gdk_pixbuf_new_from_file(file.c_str(), &error);
  if (!original) {
    if (error) g_error_free(error);
    return {};
  }
  // Returns a reference of its own, so the original is released either way. A quarter turn swaps
  // width and height, which still fit because the box is square.
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(original);
  g_object_unref(original);
  if (!upright) return {};
  const int width = gdk_pixbuf_get_width(upright);
  const int height = gdk_pixbuf_get_height(upright);
  // The cap keeps small pictures as they are: 100 × 50 with side 256 would give 2.56 and gets 1.
  // Below, sizes are truncated, and the minimum of 1 keeps a very thin picture from ending with a
  // side of 0.
  const double factor = std::min(1.0, static_cast<double>(side) / std::max(width, height));
  GdkPixbuf* fitted = factor < 1.0
                          ? gdk_pixbuf_scale_simple(upright, std::max(1, static_cast<int>(width * factor)),
                                                    std::max(1, static_cast<int>(height * factor)),
                                                    GDK_INTERP_BILINEAR)
                          : static_cast<GdkPixbuf*>(g_object_ref(upright));
  // Both branches above leave fitted with its own reference, so this release is right even when
  // fitted and upright are the same object.
  g_object_unref(upright);
  if (!fitted) return {};
  gchar* buffer = nullptr;
  gsize size = 0;
  std::string bytes;
  // Stored without compression: the bytes go straight to the decoder in this process, where
  // deflating and inflating them would cost more than the whole JPEG decode at a fraction.
  if (gdk_pixbuf_save_to_buffer(fitted, &buffer, &size, "png", nullptr, "compression", "0", nullptr)) {
    // The size is passed because PNG data contains zero bytes.
    bytes.assign(buffer, size);
    g_free(buffer);
  }
  g_object_unref(fitted);
  return bytes;
}

bool photoLibraryIsPicture(const std::filesystem::path& file) {
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  static const std::set<std::string> kExtensions = {".jpg", ".jpeg", ".png", ".gif", ".bmp", ".webp", ".tif", ".tiff"};
  // Only the extension counts, so a damaged file still becomes an asset, with an empty thumbnail.
  return kExtensions.count(extension) != 0;
}

std::mutex& photoLibraryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::shared_ptr<PhotoLibrary>& photoLibraryShared() {
  // Never deleted, so it stays usable while other static objects are destroyed at exit.
  static auto* library = new std::shared_ptr<PhotoLibrary>;
  return *library;
}

}  // namespace

PhotoAsset::PhotoAsset(std::filesystem::path file, base::Json metadata)
    : file_(std::move(file)), metadata_(std::move(metadata)) {}

std::string PhotoAsset::aspectRatioThumbnail() const { return photoLibraryFitted(file_, kThumbnailSide); }

std::string PhotoAsset::fullScreenImage() const { return photoLibraryFitted(file_, kFullScreenSide); }

// The file is passed on as stored, so unlike the two fitted pictures its embedded orientation is
// not applied.
std::string PhotoAsset::fullResolutionImage() const { return base::readFile(file_).value_or(std::string()); }

PhotoAlbum::PhotoAlbum(std::optional<std::string> name, std::vector<std::shared_ptr<PhotoAsset>> photos)
    : name_(std::move(name)), photos_(std::move(photos)) {}

std::string PhotoAlbum::posterImage() const {
  return photos_.empty() ? std::string() : photos_.back()->aspectRatioThumbnail();
}

std::shared_ptr<PhotoLibrary> PhotoLibrary::shared() {
  std::lock_guard lock(photoLibraryMutex());
  auto& library = photoLibraryShared();
  // After setShared(nullptr) the next call comes here again and reads the environment afresh.
  if (!library) library = std::make_shared<FolderPhotoLibrary>(defaultRoot());
  return library;
}

void PhotoLibrary::setShared(std::shared_ptr<PhotoLibrary> library) {
  std::lock_guard lock(photoLibraryMutex());
  photoLibraryShared() = std::move(library);
}

std::filesystem::path PhotoLibrary::defaultRoot() {
  // A variable set to an empty text counts as unset. Without HOME the result is "./Pictures".
  if (const char* root = std::getenv(kRootVariable); root && *root) return root;
  if (const char* pictures = std::getenv("XDG_PICTURES_DIR"); pictures && *pictures) return pictures;
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : ".") / "Pictures";
}

void PhotoLibrary::enumerateGroups(AlbumBlock each, DoneBlock done, FailureBlock failure) {
  std::string error;
  // The folders are read here, before the call returns; only the callbacks wait for the main
  // queue.
  auto albums = readAlbums(error);
  base::Queue::main().async([albums = std::move(albums), error, each, done, failure] {
    if (!albums) {
      if (failure) failure(error);
      return;
    }
    for (const auto& album : *albums) {
      if (each) each(album);
    }
    if (done) done();
  });
}

void PhotoLibrary::enumerateAssets(const std::shared_ptr<PhotoAlbum>& album, AssetBlock each, DoneBlock done) {
  base::Queue::main().async([album, each, done] {
    // A null album has no photos to report, but done still follows.
    if (album && each) {
      for (const auto& asset : album->photos()) each(asset);
    }
    if (done) done();
  });
}

FolderPhotoLibrary::FolderPhotoLibrary(std::filesystem::path root) : root_(std::move(root)) {}

std::vector<std::filesystem::path> FolderPhotoLibrary::picturesIn(const std::filesystem::path& folder) {
  struct Entry {
    std::filesystem::file_time_type time;
    std::filesystem::path path;
  };
  std::vector<Entry> entries;
  std::error_code error;
  // A folder that cannot be opened gives an empty list; an error midway ends the loop and keeps
  // the pictures found so far.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || !photoLibraryIsPicture(it->path())) continue;
    entries.push_back({it->last_write_time(ignored), it->path()});
  }
  // Files with equal times are ordered by name, so the order does not depend on how the directory
  // lists them.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    return a.time != b.time ? a.time < b.time : a.path.filename() < b.path.filename();
  });
  std::vector<std::filesystem::path> pictures;
  for (auto& entry : entries) pictures.push_back(std::move(entry.path));
  return pictures;
}

std::optional<std::vector<std::shared_ptr<PhotoAlbum>>> FolderPhotoLibrary::readAlbums(std::string& error) {
  std::error_code failed;
  if (!std::filesystem::is_directory(root_, failed)) {
    error = "the photo library " + root_.string() + " is not a folder";
    return std::nullopt;
  }
  // Sub-folders by name, then the root itself, then the picker's album (when it lies elsewhere).
  std::vector<std::filesystem::path> folders;
  for (std::filesystem::directory_iterator it(root_, failed), end; !failed && it != end; it.increment(failed)) {
    std::error_code ignored;
    if (it->is_directory(ignored)) folders.push_back(it->path());
  }
  // Directory iteration has no fixed order. The root is added after sorting so that it follows its
  // sub-folders.
  std::sort(folders.begin(), folders.end());
  folders.push_back(root_);
  const std::filesystem::path album = ImagePicker::albumFolder();
  std::error_code ignored;
  if (std::filesystem::is_directory(album, ignored) &&
      std::none_of(folders.begin(), folders.end(), [&](const std::filesystem::path& folder) {
        std::error_code same;
        // Compares the folders themselves, not their spelling, so an album reached through a link
        // is not listed twice.
        return std::filesystem::equivalent(folder, album, same);
      })) {
    folders.push_back(album);
  }
  std::vector<std::shared_ptr<PhotoAlbum>> albums;
  for (const auto& folder : folders) {
    std::vector<std::shared_ptr<PhotoAsset>> photos;
    for (auto& file : picturesIn(folder)) photos.push_back(std::make_shared<PhotoAsset>(std::move(file)));
    // Folders without pictures make no album. If none has any, the result is an empty list, which
    // ends in done and not in failure.
    if (photos.empty()) continue;
    // The folder the picker saves to is the saved-photos album, under the name people read.
    std::error_code different;
    const std::string name = std::filesystem::equivalent(folder, album, different)
                                 ? std::string(kSavedPhotosAlbumName)
                                 : folder.filename().string();
    // A root written with a trailing slash, such as "/photos/", has an empty filename and gives an
    // album without a name.
    albums.push_back(std::make_shared<PhotoAlbum>(name.empty() ? std::nullopt : std::optional<std::string>(name),
                                                  std::move(photos)));
  }
  return albums;
}

}  // namespace device
