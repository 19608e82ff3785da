// Draws the pictures of the public-account screens into the resources folder: the "..." button
// pressed, the owner mark, the article picture placeholders and the account button of the
// articles list; the content pages' like and comment marks; the ranking's medal frames and
// crowns and its button; the directory's badges, subscribe button parts and pressed backgrounds.
// Everything is drawn here from shapes.
//
//   zorvi_make_account_pictures <resources folder>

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

std::filesystem::path accountArtFolder;

void accountArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(accountArtFolder, name, *context.makeImage());
}

// Three dots on the top bar's 65 × 44 button face.
void accountArtDots(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setFillColor(Color::white(1, alpha));
  for (int i = 0; i < 3; ++i) context->fillEllipse(Rect::make(22 + i * 9, 19.5, 5, 5));
  accountArtSave(name, *context);
}

// The owner mark: a small orange badge with "主".
void accountArtOwner(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  context->setFillColor(Color::rgb255(242, 140, 40));
  context->fillPath(ui::Path::roundedRect(Rect::make(1, 2, 18, 16), 3));
  context->drawText("主", Rect::make(1, 2.5, 18, 16), ui::Font::boldSystemFont(11), Color::whiteColor(),
                    ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
  accountArtSave(name, *context);
}

// The placeholder of an article's picture: a light panel with a landscape outline.
void accountArtPlaceholder(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({270, 150}, 2);
  context->setFillColor(Color::rgb255(232, 232, 232));
  context->fillRect(Rect::make(0, 0, 270, 150));
  context->setFillColor(Color::rgb255(205, 205, 205));
  ui::Path hills;
  hills.moveTo({95, 100});
  hills.lineTo({120, 65});
  hills.lineTo({140, 90});
  hills.lineTo({152, 78});
  hills.lineTo({175, 100});
  hills.close();
  context->fillPath(hills);
  context->fillEllipse(Rect::make(150, 50, 14, 14));
  accountArtSave(name, *context);
}

// The account button of the articles list: a head and shoulders on the 65 × 44 button face.
void accountArtPerson(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(27, 10, 11, 11));
  context->fillPath(ui::Path::roundedRect(Rect::make(22, 23, 21, 11), 5));
  accountArtSave(name, *context);
}

// The like mark: a thumb outline, grey (not liked) or filled orange (liked).
void accountArtThumb(const std::string& name, bool filled) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  ui::Path thumb;
  thumb.moveTo({4, 11});
  thumb.lineTo({8, 11});
  thumb.lineTo({12, 4});
  thumb.lineTo({14, 5});
  thumb.lineTo({13, 10});
  thumb.lineTo({20, 10});
  thumb.lineTo({21, 12});
  thumb.lineTo({19, 20});
  thumb.lineTo({4, 20});
  thumb.close();
  if (filled) {
    context->setFillColor(Color::rgb255(242, 120, 40));
    context->fillPath(thumb);
  } else {
    context->setStrokeColor(Color::rgb255(153, 153, 153));
    context->setLineWidth(1.5);
    context->strokePath(thumb);
  }
  accountArtSave(name, *context);
}

// The comment mark: a speech bubble outline.
void accountArtBubble(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  context->setStrokeColor(Color::rgb255(153, 153, 153));
  context->setLineWidth(1.5);
  context->strokePath(ui::Path::roundedRect(Rect::make(3, 4, 19, 13), 4));
  ui::Path tail;
  tail.moveTo({8, 17});
  tail.lineTo({7, 22});
  tail.lineTo({12, 17});
  context->strokePath(tail);
  accountArtSave(name, *context);
}

// A medal frame around a 40-point icon and its crown, in the place's colour.
void accountArtMedal(const std::string& frame, const std::string& crown, Color color) {
  auto ring = GraphicsContext::makeImageContext({42, 42}, 2);
  ring->setStrokeColor(color);
  ring->setLineWidth(2.5);
  ring->strokePath(ui::Path::roundedRect(Rect::make(1.5, 1.5, 39, 39), 6));
  accountArtSave(frame, *ring);
  auto top = GraphicsContext::makeImageContext({21, 21}, 2);
  top->setFillColor(color);
  ui::Path shape;
  shape.moveTo({2, 7});
  shape.lineTo({6.5, 11});
  shape.lineTo({10.5, 3});
  shape.lineTo({14.5, 11});
  shape.lineTo({19, 7});
  shape.lineTo({17, 17});
  shape.lineTo({4, 17});
  shape.close();
  top->fillPath(shape);
  accountArtSave(crown, *top);
}

// A flat badge of the recommendation tiles.
void accountArtBadge(const std::string& name, Color color) {
  auto context = GraphicsContext::makeImageContext({41, 15}, 2);
  context->setFillColor(color);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 41, 15), 7.5));
  accountArtSave(name, *context);
}

// A plain pressed background.
void accountArtFill(const std::string& name, ui::Size size, Color color) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->setFillColor(color);
  context->fillRect(Rect::make(0, 0, size.width, size.height));
  accountArtSave(name, *context);
}

// The plus before "订阅".
void accountArtPlus(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({11, 11}, 2);
  context->setFillColor(Color::rgb255(153, 153, 153));
  context->fillRect(Rect::make(4.5, 1, 2, 9));
  context->fillRect(Rect::make(1, 4.5, 9, 2));
  accountArtSave(name, *context);
}

// The ranking button of the top bar: three bars of a podium.
void accountArtPodium(const std::string& name) {
  auto context = GraphicsContext::makeImageContext({50, 44}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillRect(Rect::make(14, 20, 7, 12));
  context->fillRect(Rect::make(21.5, 13, 7, 19));
  context->fillRect(Rect::make(29, 24, 7, 8));
  accountArtSave(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  accountArtFolder = argv[1];
  accountArtDots("dianxia", 0.5);
  accountArtOwner("RSSOwner");
  accountArtPlaceholder("bg_20150109B");
  accountArtPerson("personInfo");
  accountArtPlaceholder("bg_20150109");
  accountArtThumb("news_19", false);
  accountArtThumb("news_20", true);
  accountArtBubble("未标题-2_03");
  accountArtMedal("jinkuang", "huangguan", Color::rgb255(232, 182, 40));
  accountArtMedal("yinkuang", "yinguan", Color::rgb255(170, 178, 189));
  accountArtMedal("tongkuang", "tongguan", Color::rgb255(196, 120, 64));
  accountArtBadge("150108blue", Color::rgb255(72, 146, 226));
  accountArtBadge("150108green", Color::rgb255(88, 184, 108));
  accountArtBadge("150108yellow", Color::rgb255(236, 178, 48));
  accountArtFill("longBtn_select", {60, 24}, Color::rgb255(232, 232, 232));
  accountArtFill("grayBackground", {20, 20}, Color::rgb255(232, 232, 232));
  accountArtPlus("jiahao");
  accountArtPodium("paihangBtn");
  return 0;
}
