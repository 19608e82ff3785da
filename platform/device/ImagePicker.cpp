/*
 * Carries a picture request from an installed source to the delegate. present() chooses a source
 * and calls it; the answer hops to the main queue and ends in finish() or finishSeveral(), which
 * drop what is no file and report a pick or a cancel. The sources are shared by all pickers under
 * one mutex, while a picker's own fields have no lock, so present() belongs on the main queue like
 * the answers. Saving to the album needs no picker.
 */
#include "device/ImagePicker.h"

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <system_error>

#include "base/Folders.h"
#include "base/Queue.h"
#include "base/Uuid.h"

namespace device {

namespace {

std::mutex& sourcesMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<ImagePickerSourceType, ImagePicker::Source>& sources() {
  static std::map<ImagePickerSourceType, ImagePicker::Source> installed;
  return installed;
}

// Both maps must be read and written through this key, or a source set for the album would not be
// found for the library.
ImagePickerSourceType sourceKey(ImagePickerSourceType type) {
  return type == ImagePickerSourceType::SavedPhotosAlbum ? ImagePickerSourceType::PhotoLibrary : type;
}

std::map<ImagePickerSourceType, ImagePicker::SeveralSource>& severalSources() {
  static std::map<ImagePickerSourceType, ImagePicker::SeveralSource> installed;
  return installed;
}

// Gives a copy, so that the source is called after the lock is released and may itself install or
// remove sources.
ImagePicker::Source sourceFor(ImagePickerSourceType type) {
  std::lock_guard lock(sourcesMutex());
  const auto found = sources().find(sourceKey(type));
  return found == sources().end() ? nullptr : found->second;
}

ImagePicker::SeveralSource severalSourceFor(ImagePickerSourceType type) {
  std::lock_guard lock(sourcesMutex());
  const auto found = severalSources().find(sourceKey(type));
  return found == severalSources().end() ? nullptr : found->second;
}

}  // namespace

void ImagePicker::setSource(ImagePickerSourceType type, Source source) {
  std::lock_guard lock(sourcesMutex());
  if (source) {
    sources()[sourceKey(type)] = std::move(source);
  } else {
    sources().erase(sourceKey(type));
  }
}

void ImagePicker::setSeveralSource(ImagePickerSourceType type, SeveralSource source) {
  std::lock_guard lock(sourcesMutex());
  if (source) {
    severalSources()[sourceKey(type)] = std::move(source);
  } else {
    severalSources().erase(sourceKey(type));
  }
}

bool ImagePicker::isSourceTypeAvailable(ImagePickerSourceType type) {
  return sourceFor(type) != nullptr || severalSourceFor(type) != nullptr;
}

void ImagePicker::resetForTesting() {
  std::lock_guard lock(sourcesMutex());
  sources().clear();
  severalSources().clear();
}

bool ImagePicker::present() {
  if (presenting_) return false;
  Source source = sourceFor(sourceType_);
  SeveralSource several = severalSourceFor(sourceType_);
  if (!source && !several) return false;
  presenting_ = true;
  // The picker must be owned by a shared_ptr, or this stays empty and the answer is lost. Being
  // weak, it lets a picker go away while the user is still choosing.
  std::weak_ptr<ImagePicker> weak = weak_from_this();
  const bool many = maximumCount_ > 1;
  // With both sources installed, a maximum of 3 uses the several-picture source and a maximum of 1
  // the single one. With only the several-picture source, a maximum of 1 still comes here and the
  // first file is taken.
  if (several && (many || !source)) {
    several(maximumCount_, [weak, many](std::vector<std::filesystem::path> picked) {
      // A source may answer on any thread; the hop keeps presenting_ and the delegate on the main
      // queue.
      base::Queue::main().async([weak, many, picked = std::move(picked)]() mutable {
        auto self = weak.lock();
        if (!self) return;
        if (many) {
          self->finishSeveral(std::move(picked));
        } else {
          self->finish(picked.empty() ? std::nullopt : std::optional(picked.front()));
        }
      });
    });
    return true;
  }
  if (many) {
    source([weak](std::optional<std::filesystem::path> picked) {
      base::Queue::main().async([weak, picked = std::move(picked)] {
        auto self = weak.lock();
        if (!self) return;
        std::vector<std::filesystem::path> one;
        // A cancel leaves the list empty, which finishSeveral() reports as a cancel.
        if (picked) one.push_back(*picked);
        self->finishSeveral(std::move(one));
      });
    });
    return true;
  }
  source([weak](std::optional<std::filesystem::path> picked) {
    base::Queue::main().async([weak, picked = std::move(picked)] {
      if (auto self = weak.lock()) self->finish(picked);
    });
  });
  return true;
}

void ImagePicker::finish(std::optional<std::filesystem::path> picked) {
  // A second answer to the same request ends here. The flag is cleared before the delegate is
  // told, so the delegate can call present() again at once.
  if (!presenting_) return;
  presenting_ = false;
  auto delegate = delegate_.lock();
  std::error_code error;
  // The error_code form does not throw; a missing path or a folder counts as a cancel.
  if (!picked || !std::filesystem::is_regular_file(*picked, error)) {
    if (delegate) delegate->imagePickerDidCancel(*this);
    return;
  }
  base::Json info = {{kMediaType, kImageType}, {kOriginalImage, picked->string()}};
  if (allowsEditing_) {
    base::Folders::ensure(base::Folders::temporary());
    // A fresh name for each edit keeps earlier edited pictures from being overwritten.
    const auto edited = base::Folders::temporary() / ("picked-" + base::uuidHex32() + ".png");
    if (!writeCentredSquare(*picked, edited)) {
      // A file that is no picture is no pick.
      if (delegate) delegate->imagePickerDidCancel(*this);
      return;
    }
    info[kEditedImage] = edited.string();
  }
  if (delegate) delegate->imagePickerDidFinishPicking(*this, info);
}

void ImagePicker::finishSeveral(std::vector<std::filesystem::path> picked) {
  if (!presenting_) return;
  presenting_ = false;
  auto delegate = delegate_.lock();
  // What is no file is no pick; a source handing over more than asked is cut at the maximum.
  std::vector<std::filesystem::path> files;
  // What is no file does not use up the maximum: with a maximum of 2, a picture, a folder and two
  // more pictures give the first two pictures. The editing setting plays no part here.
  for (auto& path : picked) {
    std::error_code error;
    if (files.size() == maximumCount_) break;
    if (std::filesystem::is_regular_file(path, error)) files.push_back(std::move(path));
  }
  if (!delegate) return;
  if (files.empty()) {
    delegate->imagePickerDidCancel(*this);
  } else {
    delegate->imagePickerDidFinishPickingPictures(*this, files);
  }
}

bool ImagePicker::writeCentredSquare(const std::filesystem::path& from, const std::filesystem::path& to) {
  GError* error = nullptr;
  GdkPixbuf* original = gdk_pixbuf_new_from_file(from.c_str(), &error);
  if (!original) {
    if (error) g_error_free(error);
    return false;
  }
  // Turned as the camera meant it, then the largest centred square.
  GdkPixbuf* upright = gdk_pixbuf_apply_embedded_orientation(original);
  // The call above gives a reference of its own, so the original can be released even when no turn
  // was needed.
  g_object_unref(original);
  if (!upright) return false;
  const int width = gdk_pixbuf_get_width(upright);
  const int height = gdk_pixbuf_get_height(upright);
  const int side = std::min(width, height);
  // A 400 by 300 picture gives a side of 300 from x 50, y 0. The square shares the pixels of the
  // upright picture and holds a reference to it.
  GdkPixbuf* square = gdk_pixbuf_new_subpixbuf(upright, (width - side) / 2, (height - side) / 2, side, side);
  bool saved = false;
  if (square) {
    gchar* buffer = nullptr;
    gsize size = 0;
    // The PNG is made in memory first, so that only a complete one is written to the file. GLib
    // wants the error to be null on entry, which holds because a failed load has already returned.
    if (gdk_pixbuf_save_to_buffer(square, &buffer, &size, "png", &error, nullptr)) {
      saved = base::writeFileAtomically(to, std::string_view(buffer, size));
      g_free(buffer);
    } else if (error) {
      g_error_free(error);
    }
    g_object_unref(square);
  }
  g_object_unref(upright);
  return saved;
}

std::filesystem::path ImagePicker::albumFolder() { return base::Folders::home() / "Pictures" / "Album"; }

void ImagePicker::saveImageToPhotosAlbum(const std::filesystem::path& picture, std::function<void(bool)> completion) {
  bool saved = false;
  // The bytes are copied without decoding, so the picture keeps its format and its extension; a
  // name without one gets ".jpg".
  if (const auto bytes = base::readFile(picture); bytes && base::Folders::ensure(albumFolder())) {
    std::string extension = picture.extension().string();
    if (extension.empty()) extension = ".jpg";
    saved = base::writeFileAtomically(albumFolder() / ("IMG_" + base::uuidHex32() + extension), *bytes);
  }
  // Posted after a failure too, with false, and never called directly from within this method.
  if (completion) base::Queue::main().async([completion, saved] { completion(saved); });
}

}  // namespace device
