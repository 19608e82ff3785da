// Draws the share sheet's pictures into the resources folder: the eight targets (a friend in the
// app, the friend circle, WeChat friend and moments, QQ friend and Qzone, Weibo, copy the link)
// and their greyed "B" forms, the pressed face of a target, the cancel button's two faces, the
// top bar's share button, the record screenshot's watermark and save icon, the confirmation
// panel's picture placeholder and its two buttons, and the program's own picture (what a share
// without a picture of its own sends, and the first frame of the teammate check's animation).
//
//   zorvi_make_share_pictures <resources folder>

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

namespace fs = std::filesystem;
using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

fs::path folder;

void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

void centredText(GraphicsContext& context, const std::string& text, const Rect& rect, const ui::Font& font,
                 Color color) {
  const ui::Size measured = ui::TextLayout::measure(text, font);
  context.drawText(text, Rect::make(rect.x(), rect.y() + (rect.height() - measured.height) / 2, rect.width(), measured.height),
                   font, color, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A target: a round badge in the service's colour with its mark; the greyed form in grey.
void target(int index, const std::string& mark, Color colour) {
  for (bool greyed : {false, true}) {
    auto context = GraphicsContext::makeImageContext({60, 60}, 2);
    context->setFillColor(greyed ? Color::rgb255(200, 200, 200) : colour);
    context->fillEllipse(Rect::make(6, 6, 48, 48));
    centredText(*context, mark, Rect::make(6, 6, 48, 48), ui::Font::boldSystemFont(mark.size() > 3 ? 14 : 17),
                Color::whiteColor());
    save("1501share" + std::to_string(index) + (greyed ? "B" : ""), *context);
  }
}

void roundedFace(const std::string& name, double width, double height, Color fill, Color text,
                 const std::string& title) {
  auto context = GraphicsContext::makeImageContext({width, height}, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, width, height), 8));
  if (!title.empty()) centredText(*context, title, Rect::make(0, 0, width, height), ui::Font::systemFont(16), text);
  save(name, *context);
}

// The top bar's share mark: a box with an arrow rising out of it, white.
void shareButton() {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(1.8);
  context->setLineCap(ui::LineCap::Round);
  context->setLineJoin(ui::LineJoin::Round);
  ui::Path box;
  box.moveTo({27, 20});
  box.lineTo({24, 20});
  box.lineTo({24, 33});
  box.lineTo({41, 33});
  box.lineTo({41, 20});
  box.lineTo({38, 20});
  context->strokePath(box);
  ui::Path arrow;
  arrow.moveTo({32.5, 27});
  arrow.lineTo({32.5, 11});
  arrow.moveTo({28, 15.5});
  arrow.lineTo({32.5, 11});
  arrow.lineTo({37, 15.5});
  context->strokePath(arrow);
  save("shareButton", *context);
}

void watermark() {
  auto context = GraphicsContext::makeImageContext({128, 71}, 2);
  context->setFillColor(Color::rgb255(36, 39, 46));
  context->fillEllipse(Rect::make(44, 6, 40, 40));
  centredText(*context, "Z", Rect::make(44, 6, 40, 40), ui::Font::boldSystemFont(24), Color::whiteColor());
  centredText(*context, "来自 Zorvi", Rect::make(0, 50, 128, 16), ui::Font::systemFont(12),
              Color::rgb255(150, 150, 150));
  save("watermarkImage", *context);
}

void saveIcon() {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  context->setStrokeColor(Color::rgb255(78, 78, 78));
  context->setLineWidth(1.6);
  context->setLineCap(ui::LineCap::Round);
  context->setLineJoin(ui::LineJoin::Round);
  ui::Path arrow;
  arrow.moveTo({10, 3});
  arrow.lineTo({10, 13});
  arrow.moveTo({6, 9});
  arrow.lineTo({10, 13});
  arrow.lineTo({14, 9});
  arrow.moveTo({3, 14});
  arrow.lineTo({3, 17});
  arrow.lineTo({17, 17});
  arrow.lineTo({17, 14});
  context->strokePath(arrow);
  save("save", *context);
}

void havePicture() {
  auto context = GraphicsContext::makeImageContext({60, 60}, 2);
  context->setFillColor(Color::rgb255(226, 228, 232));
  context->fillRect(Rect::make(0, 0, 60, 60));
  context->setFillColor(Color::rgb255(190, 194, 200));
  ui::Path hill;
  hill.moveTo({8, 48});
  hill.lineTo({24, 28});
  hill.lineTo({34, 40});
  hill.lineTo({40, 33});
  hill.lineTo({52, 48});
  hill.close();
  context->fillPath(hill);
  context->fillEllipse(Rect::make(38, 12, 9, 9));
  save("have_picture", *context);
}

// The program's picture: a blue rounded square with a white "Z".
void programIcon() {
  auto context = GraphicsContext::makeImageContext({60, 60}, 2);
  context->setFillColor(Color::rgb255(33, 159, 255));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 60, 60), 13));
  centredText(*context, "Z", Rect::make(0, 0, 60, 60), ui::Font::boldSystemFont(38), Color::whiteColor());
  save("icon", *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  target(0, "好友", Color::rgb255(41, 164, 246));
  target(1, "圈", Color::rgb255(255, 149, 0));
  target(2, "微信", Color::rgb255(26, 173, 25));
  target(3, "朋友圈", Color::rgb255(26, 173, 25));
  target(4, "QQ", Color::rgb255(18, 183, 245));
  target(5, "说说", Color::rgb255(250, 193, 0));
  target(6, "微博", Color::rgb255(230, 22, 45));
  target(7, "链接", Color::rgb255(120, 130, 145));
  roundedFace("150112shareBtnBg", 70, 70, Color::rgb255(220, 222, 226), Color::black(), "");
  roundedFace("sharebtn1_1501", 290, 40, Color::whiteColor(), Color::black(), "");
  roundedFace("sharebtn2_1501", 290, 40, Color::rgb255(220, 222, 226), Color::black(), "");
  roundedFace("cancelBtn_Normal", 120, 42, Color::rgb255(238, 238, 238), Color::rgb255(84, 85, 86), "");
  roundedFace("cancelBtn_Click", 120, 42, Color::rgb255(215, 215, 215), Color::rgb255(84, 85, 86), "");
  roundedFace("sendBtn_Normal", 120, 42, Color::rgb255(41, 164, 246), Color::whiteColor(), "");
  roundedFace("sendBtn_Click", 120, 42, Color::rgb255(28, 130, 205), Color::whiteColor(), "");
  shareButton();
  watermark();
  saveIcon();
  havePicture();
  programIcon();
  return 0;
}
