#include "render/Snapshot.h"

#include <fstream>
#include <system_error>

#include "render/Painter.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"

namespace render {

std::shared_ptr<ui::Image> renderToImage(const ui::Layer& layer, double scale) {
  const ui::Rect bounds = layer.bounds();
  if (bounds.isEmpty()) return ui::Image::empty();
  auto context = ui::GraphicsContext::makeImageContext(bounds.size, scale > 0 ? scale : 1);
  context->translate(-bounds.x(), -bounds.y());
  Painter().paint(layer, *context);
  return context->makeImage();
}

std::string snapshotPng(const ui::Layer& layer, double scale) {
  return renderToImage(layer, scale)->pngData();
}

bool writePng(const ui::Layer& layer, const std::filesystem::path& path, double scale) {
  const std::string bytes = snapshotPng(layer, scale);
  if (bytes.empty()) return false;
  std::error_code error;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), error);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out.flush());
}

}  // namespace render
