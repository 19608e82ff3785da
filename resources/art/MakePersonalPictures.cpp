// Draws the pictures of the own tab, the personal settings menu, the profile editor and the
// level screen into the resources folder: the entry icons, the settings rows' icons, the save
// tick pressed, the task buttons, the reward button and the level-up card. Everything is drawn
// here from shapes and text.
//
//   zorvi_make_personal_pictures <resources folder>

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

// Set once by main before the first picture is drawn and read by save for each one, so the drawing
// functions take no folder argument but must not run before main has assigned it.
std::filesystem::path folder;

// Takes the image from the context as it stands at the call, so the drawing has to be finished
// first. The contexts are made at scale 2 to fit the 2x picture written here.
void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

void centredText(GraphicsContext& context, const std::string& text, const Rect& rect, double size, Color color,
                 bool bold = true) {
  // The same font serves the measuring and the drawing; with two different ones the vertical
  // offset below would be wrong.
  const ui::Font font = bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size);
  const ui::Size measured = ui::TextLayout::measure(text, font);
  // The alignment centres only across the width, so the height is centred by hand: a text 16 high
  // in a rect 28 high starts (28 - 16) / 2 = 6 below its top. A text taller than the rect gets a
  // negative offset and sticks out equally above and below.
  context.drawText(text, Rect::make(rect.origin.x, rect.origin.y + (rect.size.height - measured.height) / 2,
                                    rect.size.width, measured.height),
                   font, color, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A rounded tile of a colour with a white glyph drawn by `glyph` inside (the tile is 28 by 28).
template <typename Glyph>
void tile(const std::string& name, Color colour, Glyph glyph) {
  auto context = GraphicsContext::makeImageContext({28, 28}, 2);
  context->setFillColor(colour);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 28, 28), 6));
  // From here on the context holds the defaults a glyph starts with: white fill and stroke, a
  // width of 2 and round ends. The switch to white has to follow the filling of the tile, or the
  // tile itself would be white.
  context->setFillColor(Color::whiteColor());
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2);
  context->setLineCap(ui::LineCap::Round);
  // The glyph may change any of these settings, since the context belongs to this one picture and
  // is not used again after the save.
  glyph(*context);
  save(name, *context);
}

// A small round icon of a settings row (24 by 24) with a glyph.
template <typename Glyph>
void rowIcon(const std::string& name, Color colour, Glyph glyph) {
  auto context = GraphicsContext::makeImageContext({24, 24}, 2);
  context->setFillColor(colour);
  context->fillEllipse(Rect::make(0, 0, 24, 24));
  context->setFillColor(Color::whiteColor());
  context->setStrokeColor(Color::whiteColor());
  // Thinner than the 2 of a tile; glyphs that need another weight set it themselves.
  context->setLineWidth(1.6);
  context->setLineCap(ui::LineCap::Round);
  glyph(*context);
  save(name, *context);
}

void head(GraphicsContext& c, double x, double y, double scale) {
  c.fillEllipse(Rect::make(x - 3.5 * scale, y, 7 * scale, 7 * scale));
  c.fillPath(ui::Path::roundedRect(Rect::make(x - 6 * scale, y + 8 * scale, 12 * scale, 7 * scale), 3 * scale));
}

void entryIcons() {
  tile("add_friend_icon", Color::rgb255(65, 198, 96), [](GraphicsContext& c) {
    // The figure sits left of the tile's middle at 14 to leave room for the plus, whose centre is
    // (23, 9).
    head(c, 11, 5, 1.1);
    c.strokeLine({20, 9}, {26, 9});
    c.strokeLine({23, 6}, {23, 12});
  });
  tile("NewMyGroupFont", Color::rgb255(33, 159, 255), [](GraphicsContext& c) {
    // The three figures share one base line although they start at different heights: 7 + 15 * 0.9
    // and 4 + 15 * 1.1 both give 20.5. Changing a scale means moving its y as well.
    head(c, 9, 7, 0.9);
    head(c, 19, 7, 0.9);
    head(c, 14, 4, 1.1);
  });
  tile("gameChannelIcon", Color::rgb255(250, 160, 40), [](GraphicsContext& c) {
    c.fillPath(ui::Path::roundedRect(Rect::make(6, 9, 16, 11), 2));
    // Both lines end at (14, 9), the middle of the box's top edge.
    c.strokeLine({10, 5}, {14, 9});
    c.strokeLine({18, 5}, {14, 9});
  });
  tile("daily_task_icon", Color::rgb255(240, 90, 80), [](GraphicsContext& c) {
    c.setLineWidth(1.6);
    c.strokeRect(Rect::make(7, 6, 14, 17));
    c.strokeLine({10, 12}, {18, 12});
    c.strokeLine({10, 16}, {16, 16});
    // The clip is centred on the board at x 14 and straddles its top edge, reaching from y 4 to 8
    // around y 6.
    c.fillPath(ui::Path::roundedRect(Rect::make(11, 4, 6, 4), 1));
  });
}

void settingsIcons() {
  rowIcon("dongtaixiaoxi", Color::rgb255(65, 198, 96), [](GraphicsContext& c) {
    c.strokeRect(Rect::make(6, 6, 12, 12));
    c.strokeLine({9, 10}, {15, 10});
    c.strokeLine({9, 14}, {13, 14});
  });
  rowIcon("bianjiziliao", Color::rgb255(33, 159, 255), [](GraphicsContext& c) {
    // A width applies to the strokes after it, so the thick slanted line has to be drawn before
    // the width drops to 1.2 for the short one.
    c.setLineWidth(2.4);
    c.strokeLine({8, 16}, {16, 8});
    c.setLineWidth(1.2);
    c.strokeLine({6, 18}, {9, 18});
  });
  rowIcon("youxijuese", Color::rgb255(250, 160, 40), [](GraphicsContext& c) {
    c.fillPath(ui::Path::roundedRect(Rect::make(5, 9, 14, 8), 4));
    // The plus is stroked in the colour of the disc, so it looks cut out of the white body. This
    // colour must stay equal to the one given to rowIcon above, and the strokes must come after
    // the fill.
    c.setStrokeColor(Color::rgb255(250, 160, 40));
    c.strokeLine({8, 13}, {11, 13});
    c.strokeLine({9.5, 11.5}, {9.5, 14.5});
  });
  rowIcon("guanlitouxian", Color::rgb255(160, 100, 230), [](GraphicsContext& c) {
    // The outline is symmetrical about x 12, with the middle point at y 7 higher than the outer
    // two at y 9; close adds the straight base.
    ui::Path crown;
    crown.moveTo({6, 16});
    crown.lineTo({6, 9});
    crown.lineTo({9, 12});
    crown.lineTo({12, 7});
    crown.lineTo({15, 12});
    crown.lineTo({18, 9});
    crown.lineTo({18, 16});
    crown.close();
    c.fillPath(crown);
  });
  rowIcon("yuwoxiangguan", Color::rgb255(240, 90, 80), [](GraphicsContext& c) {
    c.fillPath(ui::Path::roundedRect(Rect::make(6, 7, 12, 9), 3));
    ui::Path tail;
    // The tail starts at y 15, inside the bubble that ends at y 16, so no gap shows between the
    // two fills.
    tail.moveTo({9, 15});
    tail.lineTo({8, 19});
    tail.lineTo({13, 15});
    tail.close();
    c.fillPath(tail);
  });
  rowIcon("zorvizhaopin", Color::rgb255(20, 180, 170), [](GraphicsContext& c) {
    c.fillPath(ui::Path::roundedRect(Rect::make(5, 9, 14, 9), 2));
    c.strokeRect(Rect::make(9.5, 6, 5, 3));
  });
  rowIcon("yonghufankui", Color::rgb255(120, 130, 150), [](GraphicsContext& c) {
    c.strokeRect(Rect::make(6, 7, 12, 10));
    // The two flap lines run from the upper corners to (12, 12), the centre of the envelope.
    c.strokeLine({6, 7}, {12, 12});
    c.strokeLine({18, 7}, {12, 12});
  });
  rowIcon("xitongshezhi", Color::rgb255(90, 100, 120), [](GraphicsContext& c) {
    c.setLineWidth(2.2);
    c.strokeEllipse(Rect::make(7, 7, 10, 10));
    c.fillEllipse(Rect::make(10.5, 10.5, 3, 3));
  });
}

// The top bar's person button and the save tick pressed.
void barButtons() {
  // std::pair turns the names into plain character pointers, so literals of different length still
  // give one element type for the list. The click picture is the same figure at half opacity.
  for (const auto& [name, alpha] : {std::pair{"personal_icon_normal", 1.0}, std::pair{"personal_icon_click", 0.5}}) {
    auto context = GraphicsContext::makeImageContext({65, 44}, 2);
    context->setFillColor(Color::rgb(1, 1, 1, alpha));
    head(*context, 32.5, 12, 1.2);
    save(name, *context);
  }
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  context->setStrokeColor(Color::rgb(1, 1, 1, 0.5));
  context->setLineWidth(3);
  context->setLineCap(ui::LineCap::Round);
  // The tick is two separate strokes meeting at (30, 28); the round ends fill the corner that flat
  // ends would leave notched.
  context->strokeLine({24, 22}, {30, 28});
  context->strokeLine({30, 28}, {42, 15});
  save("finish_btn_icon_click", *context);
}

// A rounded button with a word (47.5 by 28 for the task rows, 191 by 37 for the reward).
void wordButton(const std::string& name, ui::Size size, Color fill, Color text, const std::string& word,
                double fontSize, bool outline = false) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  // Inset by half a point so that the 1 point outline, which lies half on each side of its path,
  // stays whole inside the picture. The filled kind uses the same box and therefore has the same
  // outer margin.
  const Rect box = Rect::make(0.5, 0.5, size.width - 1, size.height - 1);
  // With an outline, fill is the colour of the border and the inside is left unpainted.
  if (outline) {
    context->setStrokeColor(fill);
    context->setLineWidth(1);
    context->strokePath(ui::Path::roundedRect(box, 4));
  } else {
    context->setFillColor(fill);
    context->fillPath(ui::Path::roundedRect(box, 4));
  }
  centredText(*context, word, Rect::make(0, 0, size.width, size.height), fontSize, text);
  save(name, *context);
}

// Each pair repeats one button with the same size and word, the second time in a darker colour; a
// change to one has to be made to the other, or the button would jump when the pictures are
// swapped.
void taskButtons() {
  const Color orange = Color::rgb255(250, 140, 30);
  const Color darker = Color::rgb255(215, 110, 20);
  const Color blue = Color::rgb255(33, 159, 255);
  wordButton("lingjiang001", {47.5, 28}, orange, Color::whiteColor(), "领奖", 12);
  wordButton("lingjiang002", {47.5, 28}, darker, Color::whiteColor(), "领奖", 12);
  wordButton("liaojie001", {47.5, 28}, blue, blue, "了解", 12, true);
  wordButton("liaojie002", {47.5, 28}, Color::rgb255(20, 110, 200), Color::rgb255(20, 110, 200), "了解", 12, true);
  wordButton("receive_reward_normal", {47.5, 28}, orange, Color::whiteColor(), "领取", 12);
  wordButton("receive_reward_click", {47.5, 28}, darker, Color::whiteColor(), "领取", 12);
  wordButton("lingqu_normal", {191, 37}, Color::rgb255(139, 212, 106), Color::whiteColor(), "领取奖励", 16);
  wordButton("lingqu_click", {191, 37}, Color::rgb255(110, 180, 80), Color::whiteColor(), "领取奖励", 16);
}

// The level-up card: a blue burst at the top, "恭喜升级" and a white disc where the level goes.
void upgradeCard() {
  // The half points are whole pixels at scale 2: 385 by 243.
  auto context = GraphicsContext::makeImageContext({192.5, 121.5}, 2);
  context->setFillColor(Color::whiteColor());
  context->fillRect(Rect::make(0, 0, 192.5, 121.5));
  context->setFillColor(Color::rgb255(225, 240, 255));
  // The ellipse spans y 30 to 90 and so fits between the headline's band, 6 to 26, and the
  // caption's, 92 to 112.
  context->fillEllipse(Rect::make(56, 30, 80, 60));
  context->setStrokeColor(Color::rgb255(33, 159, 255));
  context->setLineWidth(2);
  // The rim follows the fill on the same rect, because a later fill would cover the inner half of
  // the line.
  context->strokeEllipse(Rect::make(56, 30, 80, 60));
  centredText(*context, "恭喜升级", Rect::make(0, 6, 192.5, 20), 14, Color::rgb255(33, 159, 255));
  centredText(*context, "等级", Rect::make(0, 92, 192.5, 20), 11, Color::rgb255(153, 153, 153), false);
  save("upgrade_image", *context);
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument is accepted; otherwise the usage is printed and the status is 2 before
  // anything is drawn.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  // Has to come before the drawing calls. Among themselves these may run in any order, as each
  // picture has a context of its own.
  folder = argv[1];
  entryIcons();
  settingsIcons();
  barButtons();
  taskButtons();
  upgradeCard();
  return 0;
}
