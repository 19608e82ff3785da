// Draws the pictures of the picture browser, the photo picker and the video bar into the
// resources folder: the browser's save icon, the picker's check mark, album arrow, OK and close
// icons, the round scroll buttons' arrows and the bar's separator, the video bar's buttons and
// slider thumb; and a handful of demo photos (landscapes of
// plain shapes) in resources/demo-photos for the picker's library in ./run.
//
//   zorvi_make_media_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SavePicture.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"

namespace {

namespace fs = std::filesystem;
using ui::Color;
using ui::GraphicsContext;
using ui::Point;
using ui::Rect;

fs::path folder;

void save(const std::string& name, const ui::Image& image) { art::savePng2x(folder, name, image); }

std::unique_ptr<GraphicsContext> canvas(double width, double height) {
  return GraphicsContext::makeImageContext({width, height}, 2, false);
}

void roundStroke(GraphicsContext& context, Color ink, double width) {
  context.setStrokeColor(ink);
  context.setLineWidth(width);
  context.setLineCap(ui::LineCap::Round);
  context.setLineJoin(ui::LineJoin::Round);
}

// A tray with an arrow pointing down into it, white.
void saveIcon() {
  auto context = canvas(40, 40);
  roundStroke(*context, Color::whiteColor(), 2.2);
  context->strokeLine({20, 9}, {20, 25});
  ui::Path head;
  head.moveTo({13, 18.5});
  head.lineTo({20, 25.5});
  head.lineTo({27, 18.5});
  context->strokePath(head);
  ui::Path tray;
  tray.moveTo({10, 24});
  tray.lineTo({10, 31});
  tray.lineTo({30, 31});
  tray.lineTo({30, 24});
  context->strokePath(tray);
  save("picture_download_icon", *context->makeImage());
}

// A blue disc with a white tick.
void checkedMark() {
  auto context = canvas(31, 31);
  context->setFillColor(Color::rgb255(57, 185, 238));
  context->fillEllipse(Rect::make(6, 3, 22, 22));
  roundStroke(*context, Color::whiteColor(), 2.2);
  ui::Path tick;
  tick.moveTo({11.5, 14});
  tick.lineTo({15.5, 18});
  tick.lineTo({22.5, 10});
  context->strokePath(tick);
  save("AssetsPickerChecked", *context->makeImage());
}

// A small chevron pointing down (the album arrow), or an arrow up or down for the scroll buttons.
void chevron(const std::string& name, double side, bool up, Color ink, double width) {
  auto context = canvas(side, side);
  roundStroke(*context, ink, width);
  const double a = side * 0.25;
  const double b = side * 0.75;
  ui::Path path;
  if (up) {
    path.moveTo({a, side * 0.6});
    path.lineTo({side / 2, side * 0.35});
    path.lineTo({b, side * 0.6});
  } else {
    path.moveTo({a, side * 0.4});
    path.lineTo({side / 2, side * 0.65});
    path.lineTo({b, side * 0.4});
  }
  context->strokePath(path);
  save(name, *context->makeImage());
}

void okIcon() {
  auto context = canvas(30, 30);
  roundStroke(*context, Color::rgb255(57, 185, 238), 2.6);
  ui::Path tick;
  tick.moveTo({7, 15.5});
  tick.lineTo({12.5, 21});
  tick.lineTo({23, 9.5});
  context->strokePath(tick);
  save("check", *context->makeImage());
}

void closeIcon() {
  auto context = canvas(30, 30);
  roundStroke(*context, Color::whiteColor(), 2.6);
  context->strokeLine({9, 9}, {21, 21});
  context->strokeLine({21, 9}, {9, 21});
  save("close", *context->makeImage());
}

void separator() {
  auto context = canvas(1, 50);
  context->setFillColor(Color::rgb255(70, 74, 82));
  context->fillRect(Rect::make(0, 8, 1, 34));
  save("team_line_1", *context->makeImage());
}

// The video bar's buttons: play, pause, full screen and back to the small screen, white on
// 40 × 40; and the slider's thumb, a white dot.
void videoPictures() {
  {
    auto context = canvas(40, 40);
    context->setFillColor(Color::whiteColor());
    ui::Path triangle;
    triangle.moveTo({15, 12});
    triangle.lineTo({28, 20});
    triangle.lineTo({15, 28});
    triangle.close();
    context->fillPath(triangle);
    save("kr-video-player-play", *context->makeImage());
  }
  {
    auto context = canvas(40, 40);
    context->setFillColor(Color::whiteColor());
    context->fillRect(Rect::make(14, 12, 4, 16));
    context->fillRect(Rect::make(22, 12, 4, 16));
    save("kr-video-player-pause", *context->makeImage());
  }
  // Four corners pointing out (full screen) or in (back to the small screen).
  for (const bool out : {true, false}) {
    auto context = canvas(40, 40);
    roundStroke(*context, Color::whiteColor(), 2);
    const double near = out ? 11 : 17;
    const double far = out ? 17 : 11;
    for (const int sx : {-1, 1}) {
      for (const int sy : {-1, 1}) {
        ui::Path corner;
        corner.moveTo({20 + sx * near, 20 + sy * far});
        corner.lineTo({20 + sx * far, 20 + sy * far});
        corner.lineTo({20 + sx * far, 20 + sy * near});
        context->strokePath(corner);
      }
    }
    save(out ? "kr-video-player-fullscreen" : "kr-video-player-shrinkscreen", *context->makeImage());
  }
  {
    auto context = canvas(16, 16);
    context->setFillColor(Color::whiteColor());
    context->fillEllipse(Rect::make(2, 2, 12, 12));
    save("kr-video-player-point", *context->makeImage());
  }
}

// A landscape: a sky, a sun, hills in two shades and a lake, in colours of one hue.
void demoPhoto(const fs::path& photos, const std::string& name, double hue, double width, double height,
               bool night) {
  auto context = GraphicsContext::makeImageContext({width, height}, 1, true);
  const Color top = night ? Color::hsb(0.65, 0.6, 0.25) : Color::hsb(hue, 0.45, 0.98);
  const Color bottom = night ? Color::hsb(0.7, 0.5, 0.45) : Color::hsb(std::fmod(hue + 0.08, 1.0), 0.25, 1.0);
  context->drawLinearGradient({top, bottom}, {0, 1}, {0, 0}, {0, height * 0.7});
  context->setFillColor(night ? Color::hsb(0.15, 0.1, 0.95) : Color::hsb(0.12, 0.7, 1.0));
  const double sun = std::min(width, height) * 0.14;
  context->fillEllipse(Rect::make(width * 0.68, height * 0.14, sun, sun));
  ui::Path far;
  far.moveTo({0, height * 0.62});
  far.lineTo({width * 0.3, height * 0.38});
  far.lineTo({width * 0.55, height * 0.58});
  far.lineTo({width * 0.8, height * 0.42});
  far.lineTo({width, height * 0.6});
  far.lineTo({width, height});
  far.lineTo({0, height});
  far.close();
  context->setFillColor(Color::hsb(std::fmod(hue + 0.3, 1.0), 0.35, night ? 0.3 : 0.6));
  context->fillPath(far);
  ui::Path near;
  near.moveTo({0, height * 0.75});
  near.lineTo({width * 0.45, height * 0.6});
  near.lineTo({width, height * 0.8});
  near.lineTo({width, height});
  near.lineTo({0, height});
  near.close();
  context->setFillColor(Color::hsb(std::fmod(hue + 0.28, 1.0), 0.55, night ? 0.22 : 0.42));
  context->fillPath(near);
  context->setFillColor(Color::hsb(0.55, 0.5, night ? 0.35 : 0.85, 0.85));
  context->fillEllipse(Rect::make(width * 0.1, height * 0.84, width * 0.5, height * 0.1));
  const std::string bytes = context->makeImage()->jpegData(0.85);
  std::ofstream out(photos / (name + ".jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("demo-photos/%s.jpg (%zu bytes)\n", name.c_str(), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  saveIcon();
  checkedMark();
  chevron("down_dark_normal", 15, false, Color::whiteColor(), 1.8);
  chevron("up", 40, true, Color::whiteColor(), 2.5);
  chevron("down", 40, false, Color::whiteColor(), 2.5);
  okIcon();
  closeIcon();
  separator();
  videoPictures();
  const fs::path photos = folder / "demo-photos";
  fs::create_directories(photos);
  fs::create_directories(photos / "travel");
  demoPhoto(photos, "lake-morning", 0.08, 1200, 900, false);
  demoPhoto(photos, "hills-noon", 0.55, 1000, 1000, false);
  demoPhoto(photos, "valley-evening", 0.98, 900, 1400, false);
  demoPhoto(photos, "night", 0.6, 1280, 720, true);
  demoPhoto(photos, "panorama", 0.3, 3000, 600, false);
  demoPhoto(photos / "travel", "coast", 0.5, 1200, 800, false);
  demoPhoto(photos / "travel", "desert", 0.1, 800, 1200, false);
  demoPhoto(photos / "travel", "forest", 0.35, 1000, 750, false);
  return 0;
}
