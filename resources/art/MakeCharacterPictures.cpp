// Draws the pictures of the game characters' screens into the resources folder: the switch
// menu's background and manage icon, the chooser's background and arrow, the title strip's
// game placeholder and realm mark, the bind form's row icons, the chooser's group marks and
// the add screen's title icon, and the characters list's certification badges under a head.
// Everything is drawn here from shapes and text.
//
//   zorvi_make_character_pictures <resources folder>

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

// The menu's background: a dark rounded panel with a notch pointing up at its top left; the
// menu stretches its middle (caps 50 top, 70 left, 30 bottom, 30 right).
void menuBackground() {
  auto context = GraphicsContext::makeImageContext({120, 100}, 2);
  context->setFillColor(Color::rgb(0, 0, 0, 0.18));
  context->fillPath(ui::Path::roundedRect(Rect::make(1, 9, 118, 90), 6));
  context->setFillColor(Color::rgb255(36, 39, 46));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 7, 118, 90), 6));
  ui::Path notch;
  notch.moveTo({22, 8});
  notch.lineTo({30, 0});
  notch.lineTo({38, 8});
  notch.close();
  context->fillPath(notch);
  save("select_character_menu_bg", *context);
}

// Two overlapping heads with a small gear: managing the characters.
void managerIcon() {
  auto context = GraphicsContext::makeImageContext({16, 16}, 2);
  const Color blue = Color::rgb255(33, 159, 255);
  context->setFillColor(blue);
  context->fillEllipse(Rect::make(3, 1, 6, 6));
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 8, 11, 7), 3));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(9, 8, 7, 7));
  context->setStrokeColor(blue);
  context->setLineWidth(1.4);
  context->strokeEllipse(Rect::make(10, 9, 5, 5));
  context->fillEllipse(Rect::make(11.5, 10.5, 2, 2));
  save("manager_character", *context);
}

// The chooser's backdrop: a soft grey card.
void chooserBackground() {
  auto context = GraphicsContext::makeImageContext({40, 40}, 2);
  context->setFillColor(Color::rgb255(232, 232, 232));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 40, 40), 4));
  context->setFillColor(Color::rgb255(243, 243, 243));
  context->fillPath(ui::Path::roundedRect(Rect::make(1, 1, 38, 38), 3.5));
  save("select_character_bg", *context);
}

// A thin chevron pointing right.
void chevron(const std::string& name, ui::Size size, Color colour, double width) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->setStrokeColor(colour);
  context->setLineWidth(width);
  context->setLineCap(ui::LineCap::Round);
  const double w = size.width;
  const double h = size.height;
  context->strokeLine({w * 0.3, h * 0.2}, {w * 0.7, h * 0.5});
  context->strokeLine({w * 0.7, h * 0.5}, {w * 0.3, h * 0.8});
  save(name, *context);
}

// The character head's placeholder, on the title strip and on the white rows of the lists: a
// slate disc holding a white bust in a crested helmet, a hero without a portrait yet.
void gamePlaceholder() {
  auto context = GraphicsContext::makeImageContext({22, 22}, 2);
  context->setFillColor(Color::rgb255(132, 150, 176));
  context->fillEllipse(Rect::make(0, 0, 22, 22));
  context->setFillColor(Color::whiteColor());
  // Shoulders, cut off by the disc's lower edge.
  context->save();
  context->clipToPath(ui::Path::oval(Rect::make(0, 0, 22, 22)));
  context->fillPath(ui::Path::roundedRect(Rect::make(4, 14.5, 14, 10), 5));
  context->restore();
  // The helmeted head and its crest.
  context->fillEllipse(Rect::make(7, 6, 8, 8.5));
  ui::Path crest;
  crest.moveTo({9.5, 6.5});
  crest.lineTo({11, 2.5});
  crest.lineTo({12.5, 6.5});
  crest.close();
  context->fillPath(crest);
  // The visor's slit.
  context->setStrokeColor(Color::rgb255(132, 150, 176));
  context->setLineWidth(1.2);
  context->setLineCap(ui::LineCap::Round);
  context->strokeLine({8.8, 10.2}, {13.2, 10.2});
  save("clazz_icon", *context);
}

// A certification badge as the lists show it under a character's head: a 38 by 9 pill of the
// state's colour with its word in white.
void certificationBadge(const std::string& name, Color fill, const std::string& word) {
  auto context = GraphicsContext::makeImageContext({38, 9}, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 38, 9), 4.5));
  const ui::Font font = ui::Font::boldSystemFont(6.5);
  const ui::Size measured = ui::TextLayout::measure(word, font);
  context->drawText(word, Rect::make(0, (9 - measured.height) / 2, 38, measured.height), font, Color::whiteColor(),
                    ui::LineBreakMode::Clip, ui::TextAlignment::Center);
  save(name, *context);
}

// The small mark before the realm: a white diamond.
void realmMark() {
  auto context = GraphicsContext::makeImageContext({7, 7}, 2);
  ui::Path diamond;
  diamond.moveTo({3.5, 0});
  diamond.lineTo({7, 3.5});
  diamond.lineTo({3.5, 7});
  diamond.lineTo({0, 3.5});
  diamond.close();
  context->setFillColor(Color::rgb255(243, 243, 243));
  context->fillPath(diamond);
  save("pow_icon", *context);
}

// The form's row icons: a server stack for a choice, a pencil for a typed value.
void serverIcon() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  const Color grey = Color::rgb255(153, 153, 153);
  for (int i = 0; i < 3; ++i) {
    context->setFillColor(grey);
    context->fillPath(ui::Path::roundedRect(Rect::make(1, 1 + i * 5.5, 16, 4.5), 1.5));
    context->setFillColor(Color::whiteColor());
    context->fillEllipse(Rect::make(13, 2.5 + i * 5.5, 1.5, 1.5));
  }
  save("select_server_normal", *context);
}

void pencilIcon() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  context->setStrokeColor(Color::rgb255(153, 153, 153));
  context->setLineWidth(3);
  context->setLineCap(ui::LineCap::Round);
  context->strokeLine({4, 14}, {14, 4});
  context->setLineWidth(1);
  context->strokeLine({2, 17}, {16, 17});
  save("select_other_normal", *context);
}

// The chooser's group marks: a flame for the newest games, a star for the others.
void groupMarks() {
  {
    auto context = GraphicsContext::makeImageContext({13, 13}, 2);
    ui::Path flame;
    flame.moveTo({6.5, 0.5});
    flame.curveTo({11.5, 8}, {11, 3}, {12, 5});
    flame.curveTo({6.5, 12.5}, {11.5, 11}, {9, 12.5});
    flame.curveTo({1.5, 8}, {4, 12.5}, {1.5, 11});
    flame.curveTo({6.5, 0.5}, {1.5, 5}, {5, 3});
    flame.close();
    context->setFillColor(Color::rgb255(255, 102, 51));
    context->fillPath(flame);
    save("biao1", *context);
  }
  {
    auto context = GraphicsContext::makeImageContext({13, 13}, 2);
    ui::Path star;
    for (int i = 0; i < 10; ++i) {
      const double radius = i % 2 == 0 ? 6.3 : 2.8;
      const double angle = -M_PI / 2 + i * M_PI / 5;
      const ui::Point point{6.5 + radius * std::cos(angle), 6.8 + radius * std::sin(angle)};
      if (i == 0)
        star.moveTo(point);
      else
        star.lineTo(point);
    }
    star.close();
    context->setFillColor(Color::rgb255(41, 164, 246));
    context->fillPath(star);
    save("biao2", *context);
  }
}

// The add screen's title icon: a blue disc with a person and "+".
void addTitleIcon() {
  auto context = GraphicsContext::makeImageContext({30, 30}, 2);
  context->setFillColor(Color::rgb255(41, 164, 246));
  context->fillEllipse(Rect::make(1, 1, 28, 28));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(9, 7, 8, 8));
  context->fillPath(ui::Path::roundedRect(Rect::make(6, 16, 14, 7), 3.5));
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2);
  context->strokeLine({22, 9}, {22, 15});
  context->strokeLine({19, 12}, {25, 12});
  save("role_add_title", *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  menuBackground();
  managerIcon();
  chooserBackground();
  chevron("xh_jt", {18, 25}, Color::rgb255(190, 190, 190), 2);
  gamePlaceholder();
  realmMark();
  serverIcon();
  pencilIcon();
  groupMarks();
  addTitleIcon();
  certificationBadge("chara_auth_1", Color::rgb255(76, 175, 80), "已认证");
  certificationBadge("chara_auth_2", Color::rgb255(245, 150, 40), "未认证");
  certificationBadge("chara_auth_3", Color::rgb255(150, 150, 150), "已失效");
  return 0;
}
