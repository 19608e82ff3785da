// Draws the pictures of the sign-in, password recovery and registration screens into the
// resources folder: the blue and grey buttons, row backgrounds, the country row's arrow, the
// agreement check box, the head-picture placeholder and the small row icons. Everything is
// drawn here from shapes.
//
//   zorvi_make_sign_in_pictures <resources folder>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

std::filesystem::path folder;

void save(const std::string& name, GraphicsContext& context) {
  const std::string bytes = context.makeImage()->pngData();
  std::ofstream out(folder / (name + "@2x.png"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s (%zu bytes)\n", name.c_str(), bytes.size());
}

// A rounded button face as wide as the buttons that show it (the long ones span the screen
// less 10 points on each side), so that its corners stay round at that size.
void buttonFace(const std::string& name, double width, Color fill) {
  auto context = GraphicsContext::makeImageContext({width, 40}, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, width, 40), 4));
  save(name, *context);
}

void rowBackground(const std::string& name, bool lineAtTop, bool lineAtBottom) {
  auto context = GraphicsContext::makeImageContext({20, 40}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillRect(Rect::make(0, 0, 20, 40));
  context->setFillColor(Color::rgb255(221, 221, 221));
  if (lineAtTop) context->fillRect(Rect::make(0, 0, 20, 0.5));
  if (lineAtBottom) context->fillRect(Rect::make(0, 39.5, 20, 0.5));
  save(name, *context);
}

void arrowDown() {
  auto context = GraphicsContext::makeImageContext({12, 8}, 2);
  context->setStrokeColor(Color::hex(0x808080));
  context->setLineWidth(1.5);
  context->strokeLine({1, 1}, {6, 6.5});
  context->strokeLine({6, 6.5}, {11, 1});
  save("arrow_bottom", *context);
}

void checkBox(const std::string& name, bool ticked) {
  auto context = GraphicsContext::makeImageContext({16, 16}, 2);
  context->setFillColor(ticked ? Color::hex(0x29A4F6) : Color::whiteColor());
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 15, 15), 3));
  context->setStrokeColor(ticked ? Color::hex(0x29A4F6) : Color::hex(0xBABABA));
  context->setLineWidth(1);
  context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 15, 15), 3));
  if (ticked) {
    context->setStrokeColor(Color::whiteColor());
    context->setLineWidth(2);
    context->strokeLine({4, 8}, {7, 11});
    context->strokeLine({7, 11}, {12, 5});
  }
  save(name, *context);
}

// The head-picture placeholder: a grey person on a light tile, "+" in the corner.
void headPlaceholder(const std::string& name, Color tile) {
  auto context = GraphicsContext::makeImageContext({100, 100}, 2);
  context->setFillColor(tile);
  context->fillRect(Rect::make(0, 0, 100, 100));
  context->setFillColor(Color::hex(0xC8C8C8));
  context->fillEllipse(Rect::make(35, 20, 30, 30));
  context->fillEllipse(Rect::make(22, 54, 56, 50));
  context->setStrokeColor(Color::hex(0x00BCFB));
  context->setLineWidth(3);
  context->strokeLine({84, 8}, {84, 24});
  context->strokeLine({76, 16}, {92, 16});
  save(name, *context);
}

// Small row icons (18 points).
enum class Gender { Male, Female, Both };

// The gender signs: a ring with an arrow to the upper right (male), a ring with a cross below it
// (female), or the male sign with the female's stroke below (either).
void genderIcon(const std::string& name, Color colour, Gender gender) {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  context->setStrokeColor(colour);
  context->setLineWidth(1.5);
  if (gender == Gender::Female) {
    context->strokeEllipse(Rect::make(4, 1, 10, 10));
    context->strokeLine({9, 11}, {9, 17.5});
    context->strokeLine({6, 14.5}, {12, 14.5});
    save(name, *context);
    return;
  }
  context->strokeEllipse(Rect::make(2, 5, 10, 10));
  context->strokeLine({10.5, 6.5}, {16, 1});
  context->strokeLine({12, 1}, {16, 1});
  context->strokeLine({16, 1}, {16, 5});
  if (gender == Gender::Both) {
    context->setStrokeColor(Color::hex(0xF0609E));
    context->strokeLine({7, 15}, {7, 18});
  }
  save(name, *context);
}

void lockIcon() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  context->setStrokeColor(Color::hex(0x808080));
  context->setLineWidth(1.5);
  context->strokeEllipse(Rect::make(5, 1.5, 8, 10));
  context->setFillColor(Color::hex(0x808080));
  context->fillPath(ui::Path::roundedRect(Rect::make(3, 7, 12, 10), 2));
  save("suo", *context);
}

void inviterIcon() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  context->setFillColor(Color::hex(0x00BCFB));
  context->fillEllipse(Rect::make(1, 1, 16, 16));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(6.5, 4, 5, 5));
  context->fillEllipse(Rect::make(4.5, 10, 9, 6));
  save("doubi", *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  buttonFace("blue_button_normal", 300, Color::hex(0x00BCFB));
  buttonFace("blue_button_click", 300, Color::hex(0x0096C8));
  buttonFace("gray_button_normal", 100, Color::hex(0xF2F2F2));
  buttonFace("gray_button", 100, Color::hex(0xE0E0E0));
  buttonFace("gray_button_click", 100, Color::hex(0xD0D0D0));
  rowBackground("text_bg", true, true);
  rowBackground("table_top", true, true);
  rowBackground("table_bottom", false, true);
  arrowDown();
  checkBox("_png_11", false);
  checkBox("_png_09", true);
  headPlaceholder("touxiang_03", Color::hex(0xF0F0F0));
  headPlaceholder("未标题-1_03", Color::hex(0xE0E0E0));
  genderIcon("nannv", Color::hex(0x808080), Gender::Both);
  genderIcon("boyZhu", Color::hex(0x29A4F6), Gender::Male);
  genderIcon("girlZhu", Color::hex(0xF0609E), Gender::Female);
  lockIcon();
  inviterIcon();
  return 0;
}
