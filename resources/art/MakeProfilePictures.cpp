// Draws the pictures of the user page and its screens into the resources folder: the edit and
// more buttons, the bottom bar's chat and follow icons, the sex badges, the banned notice and
// its back button, the photo wall's add tile, the ban screen's check boxes, the verified mark,
// the character placeholder, the small title marks and the channel icons. Everything is drawn here from shapes.
//
//   zorvi_make_profile_pictures <resources folder>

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
using ui::Point;
using ui::Rect;

// Empty until main assigns it from the argument; save reads it for every picture.
std::filesystem::path folder;

void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

// A pencil over a line: the own page's edit button.
void editButton(const std::string& name, Color color) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(color);
  context->setLineWidth(2);
  context->setLineCap(ui::LineCap::Round);
  // Five strokes go round from (26, 30) and back to it, with the pencil's point at (25, 35). They
  // are separate lines, so the round ends are what closes the corners between them.
  context->strokeLine({26, 30}, {38, 15});
  context->strokeLine({38, 15}, {42, 19});
  context->strokeLine({42, 19}, {30, 34});
  context->strokeLine({30, 34}, {25, 35});
  context->strokeLine({25, 35}, {26, 30});
  save(name, *context);
}

void moreButton() {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setFillColor(Color::whiteColor());
  // The dots start at x 22, 31 and 40, each 5 wide with gaps of 4, and their centre height is 19.5
  // + 2.5 = 22, half of the picture.
  for (int i = 0; i < 3; ++i) context->fillEllipse(Rect::make(22 + 9.0 * i, 19.5, 5, 5));
  save("dian", *context);
}

void chatIcon() {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  context->setStrokeColor(Color::rgb255(144, 144, 144));
  context->setLineWidth(1.8);
  context->strokePath(ui::Path::roundedRect(Rect::make(3, 4, 19, 13), 4));
  ui::Path tail;
  // The tail begins and ends on y 17, the bubble's lower edge. The path stays open, since the
  // bubble's own outline already runs between those two points.
  tail.moveTo({8, 17});
  tail.lineTo({7, 22});
  tail.lineTo({12, 17});
  context->strokePath(tail);
  save("user_chat", *context);
}

void attentionIcon() {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  context->setStrokeColor(Color::rgb255(144, 144, 144));
  context->setLineWidth(2);
  context->setLineCap(ui::LineCap::Round);
  // Both arms are 15 long and cross at (12.5, 12.5), the centre of the picture.
  context->strokeLine({12.5, 5}, {12.5, 20});
  context->strokeLine({5, 12.5}, {20, 12.5});
  save("user_attention", *context);
}

void sexBadge(const std::string& name, Color color) {
  auto context = GraphicsContext::makeImageContext({32, 14}, 2);
  context->setFillColor(color);
  // Only the coloured ground is painted; the symbol is a separate picture made by sexSymbol.
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 32, 14), 3));
  save(name, *context);
}

void sexSymbol(const std::string& name, bool male) {
  auto context = GraphicsContext::makeImageContext({9, 9}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(1.2);
  if (male) {
    context->strokeEllipse(Rect::make(1, 3, 5, 5));
    // The shaft runs from the circle's upper right to the tip at (8, 1), where the two strokes of
    // the arrowhead also end.
    context->strokeLine({5.5, 3.5}, {8, 1});
    context->strokeLine({5.5, 1}, {8, 1});
    context->strokeLine({8, 1}, {8, 3.5});
  } else {
    context->strokeEllipse(Rect::make(2, 0.8, 5, 5));
    // The shaft starts at the circle's lowest point, 0.8 + 5 = 5.8, and the short bar crosses it
    // at y 7.3.
    context->strokeLine({4.5, 5.8}, {4.5, 8.6});
    context->strokeLine({3, 7.3}, {6, 7.3});
  }
  save(name, *context);
}

// A red stamp: a ring with a bar across, and at its lower right the word "为什么？" under which
// the notice lays its reason button (the picture's last 60 by 20 points from x 167.5).
void bannedStamp() {
  auto context = GraphicsContext::makeImageContext({229, 229}, 2);
  const Color red = Color::rgb255(220, 60, 60);
  context->setStrokeColor(red);
  context->setLineWidth(8);
  // Both rings and the bar are centred on 114.5, half of 229: 20 + 189 / 2, 36 + 157 / 2 and 40 +
  // 149 / 2 across. A new size needs a new offset to keep them concentric.
  context->strokeEllipse(Rect::make(20, 20, 189, 189));
  context->setLineWidth(3);
  context->strokeEllipse(Rect::make(36, 36, 157, 157));
  context->setFillColor(red);
  context->fillPath(ui::Path::roundedRect(Rect::make(40, 102, 149, 25), 4));
  context->setFillColor(Color::whiteColor());
  // Five white blocks 16 wide at steps of 24, from x 56 to 168, stand in for lettering. They must
  // follow the red bar, which would cover them.
  for (int i = 0; i < 5; ++i) context->fillRect(Rect::make(56 + 24.0 * i, 110, 16, 9));
  context->setFillColor(Color::rgb255(255, 255, 255, 0.92));
  // A corner radius of 9, half the height of 18, gives fully round ends. The notice's reason
  // button lies over this spot, so moving the pill means moving that button too.
  context->fillPath(ui::Path::roundedRect(Rect::make(168.5, 210.5, 58, 18), 9));
  // The word is placed by a fixed rect and not by measuring, so another font size needs a new y.
  context->drawText("为什么？", Rect::make(168.5, 212, 58, 16), ui::Font::boldSystemFont(11), red,
                    ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
  save("fenghao", *context);
}

void bannedBack(const std::string& name, Color fill) {
  auto context = GraphicsContext::makeImageContext({130, 44}, 2);
  context->setFillColor(fill);
  // The radius of 21 is half the height of 42, which makes the button a pill.
  context->fillPath(ui::Path::roundedRect(Rect::make(1, 1, 128, 42), 21));
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2.5);
  context->setLineCap(ui::LineCap::Round);
  // Both strokes start at (58, 22), half way down, and form an arrow pointing left.
  context->strokeLine({58, 22}, {70, 12});
  context->strokeLine({58, 22}, {70, 32});
  save(name, *context);
}

void addTile() {
  auto context = GraphicsContext::makeImageContext({76, 76}, 2);
  context->setStrokeColor(Color::rgb255(120, 120, 120));
  context->setLineWidth(1.5);
  context->setLineDash({5, 4});
  context->strokePath(ui::Path::roundedRect(Rect::make(2, 2, 72, 72), 4));
  // The empty pattern turns the dashes off again. Otherwise the plus, with arms 28 long, would
  // also be broken into pieces of 5 with gaps of 4.
  context->setLineDash({});
  context->setLineWidth(3);
  context->strokeLine({38, 24}, {38, 52});
  context->strokeLine({24, 38}, {52, 38});
  save("addpicbtn4", *context);
}

void checkBox(const std::string& name, bool ticked) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  // The two states swap their colours: a white tick on blue, or a thin grey border on white.
  context->setFillColor(ticked ? Color::rgb255(64, 171, 241) : Color::whiteColor());
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 25, 25), 5));
  context->setStrokeColor(ticked ? Color::whiteColor() : Color::rgb255(190, 190, 190));
  context->setLineWidth(ticked ? 2.5 : 1);
  if (ticked) {
    context->strokeLine({6, 13}, {11, 18});
    context->strokeLine({11, 18}, {19, 7});
  } else {
    // Inset by half a point so that the 1 point border is not cut off at the edge. The ticked box
    // needs no border, as its blue ground shows the shape.
    context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 24, 24), 5));
  }
  save(name, *context);
}

void verifiedMark() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  context->setFillColor(Color::rgb255(250, 160, 30));
  context->fillEllipse(Rect::make(0, 0, 18, 18));
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2);
  // The two strokes meet at (9, 13) and mirror each other about x 9, the middle of the disc.
  context->strokeLine({5, 5}, {9, 13});
  context->strokeLine({9, 13}, {13, 5});
  save("v_auth", *context);
}

// The small title marks of the rarity levels 0 to 6: a shield in the level's colour.
void titleMarks() {
  // Indexed by the level, so the seven entries have to match the loop's range of 0 to 6; a further
  // level needs a further colour.
  const Color colors[] = {Color::rgb255(160, 160, 160), Color::rgb255(120, 190, 90), Color::rgb255(70, 150, 230),
                          Color::rgb255(160, 90, 220),  Color::rgb255(240, 150, 40), Color::rgb255(230, 70, 70),
                          Color::rgb255(250, 200, 40)};
  for (int level = 0; level <= 6; ++level) {
    auto context = GraphicsContext::makeImageContext({36, 36}, 2);
    ui::Path shield;
    shield.moveTo({18, 3});
    shield.lineTo({31, 8});
    // curveTo takes the end point first and then the two control points. This curve runs from the
    // right shoulder down to the tip at (18, 33), the next mirrors it up to the left shoulder, and
    // close adds the last straight edge to the top.
    shield.curveTo({18, 33}, {31, 22}, {24, 30});
    shield.curveTo({5, 8}, {12, 30}, {5, 22});
    shield.close();
    context->setFillColor(colors[level]);
    context->fillPath(shield);
    context->setFillColor(Color::rgb255(255, 255, 255, 0.8));
    // One dot for each level, in rows of three: i % 3 picks the column and i / 3 the row. At level
    // 5 the last dot, i = 4, lies at (16, 19); level 0 has none. A full row spans x 10 to 26 and
    // is centred on the shield.
    for (int i = 0; i < level; ++i) context->fillEllipse(Rect::make(10 + (i % 3) * 6.0, 12 + (i / 3) * 7.0, 4, 4));
    save("rarenum_small_" + std::to_string(level), *context);
  }
}

// The channel icons of the kinds 1 to 13 and 1001: a rounded square in the kind's hue with a
// white mark whose bars count the kind.
void channelIcon(const std::string& name, int kind) {
  auto context = GraphicsContext::makeImageContext({21, 21}, 2);
  // fmod keeps the hue below 1 by dropping the whole part: kind 1 gives 0.137, while kind 8 gives
  // 1.096 and so 0.096.
  context->setFillColor(Color::hsb(std::fmod(kind * 0.137, 1.0), 0.55, 0.85));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 21, 21), 4));
  context->setFillColor(Color::whiteColor());
  // The number of bars runs from 1 to 4 and repeats every four kinds: kind 3 has four bars, kind 4
  // has one and kind 5 has two.
  const int bars = 1 + kind % 4;
  // The bars are 3 apart and alternate between 11 and 9 wide. The fourth ends at y 15.6, still
  // inside the tile.
  for (int i = 0; i < bars; ++i) context->fillRect(Rect::make(5, 5 + 3.0 * i, 11 - 2.0 * (i % 2), 1.6));
  context->fillEllipse(Rect::make(12, 12, 5, 5));
  save(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  // Assigned before the first picture, because save builds on it.
  folder = argv[1];
  editButton("bianji-a", Color::whiteColor());
  // The second edit button has the same shape at half opacity.
  editButton("bianji-b", Color::rgb255(255, 255, 255, 0.5));
  moreButton();
  chatIcon();
  attentionIcon();
  sexBadge("boy_gen_bg", Color::rgb255(90, 170, 240));
  sexBadge("gir_gen_bg", Color::rgb255(245, 120, 160));
  sexSymbol("boy", true);
  sexSymbol("girl", false);
  bannedStamp();
  bannedBack("fenghaoback01", Color::rgb255(64, 171, 241));
  bannedBack("fenghaoback02", Color::rgb255(44, 131, 201));
  addTile();
  checkBox("checked", true);
  checkBox("un_checked", false);
  verifiedMark();
  titleMarks();
  // The zero is part of the fixed prefix and not padding, so kind 10 becomes channel-010. Kind
  // 1001 is named without it and is therefore drawn by its own call below.
  for (int kind = 1; kind <= 13; ++kind) channelIcon("channel-0" + std::to_string(kind), kind);
  channelIcon("channel-1001", 1001);
  return 0;
}
