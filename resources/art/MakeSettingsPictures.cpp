// Draws the pictures of the settings screens into the resources folder: the system settings'
// head pictures for the three screen widths, the report form's camera button and its submit
// button (normal and pressed). Everything is drawn here from shapes.
//
//   zorvi_make_settings_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "SavePicture.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

std::filesystem::path folder;

void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

// A blue evening sky over hills, with a pale game controller: the settings' head.
void head(const std::string& name, double width) {
  const double height = 165;
  auto context = GraphicsContext::makeImageContext({width, height}, 2);
  context->drawLinearGradient({Color::rgb255(33, 112, 196), Color::rgb255(104, 178, 240)}, {}, {0, 0}, {0, height});
  context->setFillColor(Color::rgb255(255, 255, 255, 0.18));
  for (int i = 0; i < 14; ++i)
    context->fillEllipse(Rect::make(std::fmod(i * 73.0, width), std::fmod(i * 37.0, 90.0) + 8, 3, 3));
  ui::Path hills;
  hills.moveTo({0, height});
  hills.lineTo({0, 120});
  hills.curveTo({width, 112}, {width * 0.3, 95}, {width * 0.55, 140});
  hills.lineTo({width, height});
  hills.close();
  context->setFillColor(Color::rgb255(24, 86, 156));
  context->fillPath(hills);
  const double cx = width / 2;
  context->setFillColor(Color::rgb255(255, 255, 255, 0.9));
  context->fillPath(ui::Path::roundedRect(Rect::make(cx - 46, 48, 92, 44), 22));
  context->setFillColor(Color::rgb255(33, 112, 196));
  context->fillRect(Rect::make(cx - 31, 66, 16, 6));
  context->fillRect(Rect::make(cx - 26, 61, 6, 16));
  context->fillEllipse(Rect::make(cx + 14, 58, 8, 8));
  context->fillEllipse(Rect::make(cx + 24, 68, 8, 8));
  save(name, *context);
}

// A small camera: the report form's evidence button.
void camera() {
  auto context = GraphicsContext::makeImageContext({28, 27}, 2);
  context->setFillColor(Color::rgb255(120, 120, 120));
  context->fillPath(ui::Path::roundedRect(Rect::make(2, 7, 24, 17), 3));
  context->fillRect(Rect::make(9, 4, 10, 4));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(8.5, 9.5, 11, 11));
  context->setFillColor(Color::rgb255(120, 120, 120));
  context->fillEllipse(Rect::make(11, 12, 6, 6));
  save("ic_menu_camera", *context);
}

// The top bar's submit button: "提交" on a rounded frame, lighter when pressed.
void submitButton(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(Color::rgb255(255, 255, 255, alpha));
  context->setLineWidth(1);
  context->strokePath(ui::Path::roundedRect(Rect::make(12.5, 10.5, 40, 23), 4));
  ui::TextLayout text("提交", ui::Font::systemFont(14));
  text.setTextColor(Color::rgb255(255, 255, 255, alpha));
  const ui::Size size = text.size();
  context->drawTextLayout(text, {32.5 - size.width / 2, 22 - size.height / 2});
  save(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  head("head_mem", 320);
  head("head_mem6", 375);
  head("head_mem6p", 414);
  camera();
  submitButton("anniu_47", 1.0);
  submitButton("tijiao_47", 0.6);
  return 0;
}
