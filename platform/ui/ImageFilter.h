#pragma once
// Edits stored with a photo, as a list of filters built from their serialised XMP text and run
// over the picture in order. The filters this platform knows are written as
//   <zorvi:Filter zorvi:name="crop" zorvi:x=".." zorvi:y=".." zorvi:width=".." zorvi:height=".."/>
//   <zorvi:Filter zorvi:name="mirror"/>   (left and right swapped)
// inside an "x:xmpmeta" packet; coordinates are pixels of the picture's extent.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/Geometry.h"

namespace ui {

class Image;

class ImageFilter {
 public:
  enum class Kind { Crop, Mirror };

  // The filters of the text in order; nullopt with the reason when the text is no XMP packet,
  // names a filter this platform does not know, or crops outside the extent.
  static std::optional<std::vector<ImageFilter>> filterArrayFromSerializedXMP(std::string_view xmp,
                                                                              const Rect& inputImageExtent,
                                                                              std::string* error = nullptr);

  Kind kind() const { return kind_; }
  const Rect& rect() const { return rect_; }
  // The output for an input picture (one pixel per point).
  std::shared_ptr<Image> outputImage(const Image& input) const;

 private:
  ImageFilter(Kind kind, Rect rect) : kind_(kind), rect_(rect) {}

  Kind kind_ = Kind::Mirror;
  Rect rect_;
};

}  // namespace ui
