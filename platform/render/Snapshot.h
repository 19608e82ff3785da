#pragma once
// Pictures of a layer tree: an image of the layer's bounds at a scale (pixels per point), as
// PNG bytes or a PNG file. Painted by render::Painter at the process clock's current time.

#include <filesystem>
#include <memory>
#include <string>

namespace ui {
class Image;
class Layer;
}  // namespace ui

namespace render {

// Transparent where nothing is painted; empty for a layer of empty bounds.
std::shared_ptr<ui::Image> renderToImage(const ui::Layer& layer, double scale = 2);
// PNG bytes of renderToImage (empty for an empty image).
std::string snapshotPng(const ui::Layer& layer, double scale = 2);
// Writes snapshotPng to the path (creating its folders, 0700), replacing the file at once with
// one of mode 0600; false when that fails.
bool writePng(const ui::Layer& layer, const std::filesystem::path& path, double scale = 2);

}  // namespace render
