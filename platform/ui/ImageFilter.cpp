/*
 * Turns serialised XMP text into a list of crop and mirror filters, and renders one filter at a
 * time over an image. Parsing is all or nothing: the first bad filter discards those already
 * collected. Rendering draws the input into a fresh one-pixel-per-point context, so the input
 * stays untouched and a caller chains filters by passing each output to the next.
 */
#include "ui/ImageFilter.h"

#include <cstdlib>
#include <map>
#include <regex>

#include "ui/GraphicsContext.h"
#include "ui/Image.h"

namespace ui {

namespace {

// False for an absent or empty attribute, and for text with anything after the number: "12px"
// stops strtod at "p", not at the terminator.
bool imageFilterNumber(const std::map<std::string, std::string>& attributes, const std::string& name, double& value) {
  auto found = attributes.find(name);
  if (found == attributes.end() || found->second.empty()) return false;
  char* end = nullptr;
  value = std::strtod(found->second.c_str(), &end);
  return end && *end == '\0';
}

}  // namespace

std::optional<std::vector<ImageFilter>> ImageFilter::filterArrayFromSerializedXMP(std::string_view xmp,
                                                                                  const Rect& extent,
                                                                                  std::string* error) {
  const auto fail = [error](std::string reason) -> std::optional<std::vector<ImageFilter>> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  const std::string text(xmp);
  if (text.find("x:xmpmeta") == std::string::npos) return fail("not an XMP packet");
  static const std::regex element(R"(<zorvi:Filter\b([^>]*)>)");
  static const std::regex attribute(R"(zorvi:(\w+)\s*=\s*\"([^\"]*)\")");
  std::vector<ImageFilter> filters;
  // A packet without filter elements skips the loop and gives an empty list, not nullopt.
  for (std::sregex_iterator it(text.begin(), text.end(), element), end; it != end; ++it) {
    std::map<std::string, std::string> attributes;
    const std::string body = (*it)[1].str();
    for (std::sregex_iterator at(body.begin(), body.end(), attribute); at != end; ++at) {
      attributes[(*at)[1].str()] = (*at)[2].str();
    }
    // A missing name reads as an empty string and ends in the unknown-filter failure.
    const std::string name = attributes["name"];
    if (name == "mirror") {
      filters.push_back(ImageFilter(Kind::Mirror, extent));
    } else if (name == "crop") {
      double x = 0, y = 0, width = 0, height = 0;
      if (!imageFilterNumber(attributes, "x", x) || !imageFilterNumber(attributes, "y", y) ||
          !imageFilterNumber(attributes, "width", width) || !imageFilterNumber(attributes, "height", height)) {
        return fail("a crop without its rectangle");
      }
      if (width < 1 || height < 1 || x < extent.minX() || y < extent.origin.y || x + width > extent.maxX() ||
          y + height > extent.origin.y + extent.size.height) {
        return fail("a crop outside the picture");
      }
      filters.push_back(ImageFilter(Kind::Crop, Rect::make(x, y, width, height)));
    } else {
      return fail("an unknown filter \"" + name + "\"");
    }
  }
  return filters;
}

std::shared_ptr<Image> ImageFilter::outputImage(const Image& input) const {
  const Size size{static_cast<double>(input.pixelWidth()), static_cast<double>(input.pixelHeight())};
  const auto pixels = input.withScale(1);
  if (kind_ == Kind::Crop) {
    auto context = GraphicsContext::makeImageContext(rect_.size, 1);
    // Shifting the picture by the negative origin brings the crop's corner to (0, 0): for a crop
    // at (10, 20), pixel (10, 20) lands there.
    context->drawImage(*pixels, Rect::make(-rect_.origin.x, -rect_.origin.y, size.width, size.height));
    return context->makeImage();
  }
  auto context = GraphicsContext::makeImageContext(size, 1);
  // With the flip below, x lands at width - x: in a 100-pixel picture, 30 goes to 70. Without this
  // shift the flipped picture would lie left of the canvas.
  context->translate(size.width, 0);
  context->scaleBy(-1, 1);
  context->drawImage(*pixels, Rect::make(0, 0, size.width, size.height));
  return context->makeImage();
}

}  // namespace ui
