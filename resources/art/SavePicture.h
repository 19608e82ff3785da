#pragma once
// Writes a drawn picture into the resources folder as <name>@2x.png and says so on the console;
// shared by the picture-drawing programs.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/Image.h"

namespace art {

inline void savePng2x(const std::filesystem::path& folder, const std::string& name, const ui::Image& image) {
  const std::string bytes = image.pngData();
  std::ofstream out(folder / (name + "@2x.png"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.png (%zu bytes)\n", name.c_str(), bytes.size());
}

}  // namespace art
