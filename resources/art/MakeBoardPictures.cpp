// Draws the pictures of the second tab's board and the gag wall into the resources folder: the
// like hearts and the comment bubble of the photo cells, the header's entry icons (nearby, same
// realm, gag wall), the board row's camera and crown buttons, the flip-card and board buttons of
// the top bars, the posting screen's add-photo tile, and the gag wall's judging button, like and
// comment bar, pointers and evidence button, and the gag wall cell's corner mark.
// Everything is drawn here from shapes and text.
//
//   zorvi_make_board_pictures <resources folder>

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

std::filesystem::path boardArtFolder;

void boardArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(boardArtFolder, name, *context.makeImage());
}

void boardArtText(GraphicsContext& context, const std::string& text, const Rect& box, double size, Color color) {
  ui::TextLayout layout(text, ui::Font::boldSystemFont(size));
  layout.setTextColor(color);
  layout.setWidth(box.width());
  layout.setAlignment(ui::TextAlignment::Center);
  const ui::Size measured = ui::TextLayout::measure(text, ui::Font::boldSystemFont(size));
  context.drawTextLayout(layout, {box.x(), box.y() + (box.height() - measured.height) / 2});
}

// A heart from two circles over a square turned on its corner, drawn as circles and text.
void boardArtHeart(const std::string& name, Color color, bool filled) {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  if (filled) {
    boardArtText(*context, "♥", Rect::make(0, 0, 20, 20), 18, color);
  } else {
    boardArtText(*context, "♡", Rect::make(0, 0, 20, 20), 18, color);
  }
  boardArtSave(name, *context);
}

// A sign drawn as one character of the colour.
void boardArtGlyph(const std::string& name, ui::Size size, const std::string& glyph, Color color) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  boardArtText(*context, glyph, Rect::make(0, 0, size.width, size.height), size.height * 0.9, color);
  boardArtSave(name, *context);
}

void boardArtBubble() {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  context->setStrokeColor(Color::rgb255(166, 166, 166));
  context->setLineWidth(2);
  context->strokeEllipse(Rect::make(2, 3, 16, 12));
  context->setFillColor(Color::rgb255(166, 166, 166));
  context->fillEllipse(Rect::make(4, 14, 5, 5));
  boardArtSave("commentIconA", *context);
}

// A round entry icon: a disc of the colour with a short sign.
void boardArtEntry(const std::string& name, Color color, const std::string& sign) {
  auto context = GraphicsContext::makeImageContext({28, 28}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(0, 0, 28, 28));
  boardArtText(*context, sign, Rect::make(0, 0, 28, 28), 13, Color::whiteColor());
  boardArtSave(name, *context);
}

// A rounded button with a sign and a word.
void boardArtButton(const std::string& name, ui::Size size, Color fill, const std::string& text, double textSize) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->clipToRoundedRect(Rect::make(0, 0, size.width, size.height), size.height / 2);
  context->setFillColor(fill);
  context->fillRect(Rect::make(0, 0, size.width, size.height));
  boardArtText(*context, text, Rect::make(0, 0, size.width, size.height), textSize, Color::whiteColor());
  boardArtSave(name, *context);
}

// A top-bar button: the word in white on the bar, in a soft pill.
void boardArtBarButton(const std::string& name, const std::string& text, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->clipToRoundedRect(Rect::make(8, 10, 49, 24), 12);
  context->setFillColor(Color::rgb(1, 1, 1, alpha));
  context->fillRect(Rect::make(8, 10, 49, 24));
  boardArtText(*context, text, Rect::make(8, 10, 49, 24), 12, Color::whiteColor());
  boardArtSave(name, *context);
}

void boardArtAddPhoto() {
  auto context = GraphicsContext::makeImageContext({100, 100}, 2);
  context->setFillColor(Color::rgb255(250, 250, 250));
  context->fillRect(Rect::make(0, 0, 100, 100));
  context->setStrokeColor(Color::rgb255(210, 206, 206));
  context->setLineWidth(2);
  context->strokeRect(Rect::make(1, 1, 98, 98));
  context->setFillColor(Color::rgb255(210, 206, 206));
  context->fillRect(Rect::make(47, 28, 6, 34));
  context->fillRect(Rect::make(33, 42, 34, 6));
  boardArtText(*context, "添加照片", Rect::make(0, 68, 100, 20), 11, Color::rgb255(170, 166, 166));
  boardArtSave("tianjiazhaopian2", *context);
}

// The corner mark of a gag wall post: an orange triangle in the top right corner with "有才".
void boardArtCornerMark() {
  auto context = GraphicsContext::makeImageContext({41, 41}, 2);
  ui::Path corner;
  corner.moveTo({0, 0});
  corner.lineTo({41, 0});
  corner.lineTo({41, 41});
  corner.close();
  context->setFillColor(Color::rgb255(246, 140, 50));
  context->fillPath(corner);
  context->translate(27, 14);
  context->rotate(M_PI / 4);
  boardArtText(*context, "有才", Rect::make(-14, -7, 28, 14), 9, Color::whiteColor());
  boardArtSave("youcai_icon", *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  boardArtFolder = argv[1];
  boardArtHeart("zanIconA", Color::rgb255(166, 166, 166), false);
  boardArtHeart("zanIconB", Color::rgb255(235, 80, 100), true);
  boardArtBubble();
  boardArtEntry("group-img3", Color::rgb255(76, 175, 120), "遇");
  boardArtEntry("group-img4", Color::rgb255(74, 144, 217), "服");
  boardArtEntry("group-img5", Color::rgb255(230, 120, 60), "吐");
  boardArtButton("camera-img", {40, 24}, Color::rgb255(235, 80, 100), "拍照", 11);
  boardArtButton("crown-img", {40, 24}, Color::rgb255(236, 170, 40), "♛", 15);
  boardArtBarButton("fanPaiZi", "翻牌", 0.25);
  boardArtBarButton("girlKing2", "今日", 0.25);
  boardArtBarButton("king_430", "今日", 0.45);
  boardArtBarButton("tucaoPig4", "猪形象", 0.25);
  boardArtBarButton("pig_430", "猪形象", 0.45);
  boardArtAddPhoto();
  // The gag wall's like and comment bar, its pointers and the evidence button.
  boardArtHeart("menu_zan_icon", Color::rgb255(150, 150, 150), false);
  boardArtHeart("menu_zan_icon_select", Color::rgb255(235, 80, 100), true);
  boardArtGlyph("menu_comment_icon", {20, 20}, "✎", Color::rgb255(150, 150, 150));
  boardArtGlyph("nupen_icon", {24, 11}, "➔", Color::rgb255(230, 120, 60));
  boardArtGlyph("bumps_icon", {16.5, 7}, "▲", Color::rgb255(240, 241, 243));
  boardArtButton("tiezheng_normal3", {26, 20}, Color::rgb255(74, 144, 217), "证", 11);
  boardArtCornerMark();
  return 0;
}
