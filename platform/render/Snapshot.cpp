/*
 * Builds each form on the one before: a painted image, its PNG bytes, then the file; empty bounds
 * therefore end as false from writePng().
 */
#include "render/Snapshot.h"

#include "base/Folders.h"
#include "render/Painter.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Layer.h"

namespace render {

std::shared_ptr<ui::Image> renderToImage(const ui::Layer& layer, double scale) {
  const ui::Rect bounds = layer.bounds();
  if (bounds.isEmpty()) return ui::Image::empty();
  auto context = ui::GraphicsContext::makeImageContext(bounds.size, scale > 0 ? scale : 1);
  // The image begins at (0, 0) but the layer paints in bounds coordinates: with a bounds origin of
  // (10, 20), as after scrolling, the drawing has to shift by (-10, -20) to fall inside.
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
  // Private like every file of the program: folders 0700, the picture 0600 from its creation.
  if (path.has_parent_path() && !base::Folders::ensure(path.parent_path())) return false;
  return base::writeFileAtomically(path, bytes);
}

}  // namespace render
