// Draws the pictures of the friend circle into the resources folder: the empty circle's eggs, the
// liked-friends switch, the compose button, the entry row's icon, dot and badge, the post menu
// and its like and comment buttons, the likes strip, the verified mark, the relation buttons and
// the pictures-off marker, the topic card icons, the like heart of the about-me notices, the
// about-me bar's arrow and the about-me button of the own posts' top bar.
// Everything is drawn here from shapes and text.
//
//   zorvi_make_feed_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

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
using ui::Point;
using ui::Rect;

// Shared state of the whole program: main sets this once from its argument, and each drawing
// function reaches it only through save. The assignment therefore has to come before the first
// drawing call. Each function makes its own context, paints it from back to front and saves it
// under a name of its own, so the drawing calls do not depend on one another's order.
fs::path folder;

// The names handed in here are bare, with no extension or scale mark. The contexts are all made at
// scale 2, so the coordinates below are points and a 10-point picture has 20 pixels a side.
void save(const std::string& name, const ui::Image& image) { art::savePng2x(folder, name, image); }

// These colours are shared between pictures, so changing one changes several. kRed paints the like
// hearts as well as the dot and the badge, and kMenu is both the post menu's panel and the text of
// the switch when it is off.
const Color kLink = Color::rgb255(69, 92, 168);
const Color kGreen = Color::rgb255(65, 198, 96);
const Color kRed = Color::rgb255(240, 60, 50);
const Color kMenu = Color::rgb255(76, 81, 84);

// Alignment centres the text across the rectangle. Down it, the text is centred by measuring its
// height with the same font it is drawn in, so the two must stay in step. Text taller than the
// rectangle overflows equally above and below, and text that is too wide is clipped, not wrapped.
void centredText(GraphicsContext& context, const std::string& text, const Rect& rect, double size, Color color,
                 bool bold = false) {
  const ui::Font font = bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size);
  const ui::Size measured = ui::TextLayout::measure(text, font);
  context.drawText(text, Rect::make(rect.origin.x, rect.origin.y + (rect.size.height - measured.height) / 2,
                                    rect.size.width, measured.height),
                   font, color, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A heart of the given colour in the rectangle.
void heart(GraphicsContext& context, const Rect& r, Color color) {
  // The heart is three overlapping fills of one colour: two round lobes and a triangle for the
  // point. Everything is a fraction of the rectangle, so it stretches to any size.
  context.setFillColor(color);
  const double w = r.size.width;
  const double h = r.size.height;
  // Each lobe takes 55% of the width, so they overlap in the middle tenth: in a heart 10 wide they
  // cover 0 to 5.5 and 4.5 to 10.
  context.fillEllipse(Rect::make(r.origin.x, r.origin.y, w * 0.55, h * 0.55));
  context.fillEllipse(Rect::make(r.origin.x + w * 0.45, r.origin.y, w * 0.55, h * 0.55));
  ui::Path tip;
  // The triangle's upper corners, at 4% and 96% of the width, lie just inside the lobes, which
  // joins the shapes without a gap.
  tip.moveTo({r.origin.x + w * 0.04, r.origin.y + h * 0.38});
  tip.lineTo({r.origin.x + w * 0.96, r.origin.y + h * 0.38});
  tip.lineTo({r.origin.x + w * 0.5, r.origin.y + h});
  tip.close();
  context.fillPath(tip);
}

// A speech bubble outline in the rectangle.
void bubble(GraphicsContext& context, const Rect& r, Color color) {
  // The body fills the upper three quarters of the rectangle and the tail is a single line down to
  // its lower edge. For the comment button's rectangle (16, 12, 15, 14) the body ends at y 22.5
  // and the tail runs from (20.5, 22.5) to (19, 26).
  context.setStrokeColor(color);
  context.setLineWidth(1.4);
  context.strokePath(ui::Path::roundedRect(Rect::make(r.origin.x, r.origin.y, r.size.width, r.size.height * 0.75), 3));
  context.strokeLine({r.origin.x + r.size.width * 0.3, r.origin.y + r.size.height * 0.75},
                     {r.origin.x + r.size.width * 0.2, r.origin.y + r.size.height});
}

void eggs() {
  auto context = GraphicsContext::makeImageContext({142.5, 142.5}, 2, false);
  // The colours and the places are matched by index, and the loop below counts to three, so all
  // three have to change together.
  const Color shells[] = {Color::rgb255(246, 226, 190), Color::rgb255(236, 236, 230), Color::rgb255(250, 214, 170)};
  const Rect places[] = {Rect::make(18, 40, 44, 58), Rect::make(50, 30, 44, 60), Rect::make(82, 42, 42, 56)};
  context->setFillColor(Color::rgb255(225, 225, 228));
  context->fillEllipse(Rect::make(10, 96, 122, 22));
  // Each egg is filled and outlined before the next one starts, so the later egg covers the edge
  // of the earlier one. The places overlap by 12 points: the first ends at x 62 and the second
  // begins at 50.
  for (int i = 0; i < 3; ++i) {
    context->setFillColor(shells[i]);
    context->fillEllipse(places[i]);
    context->setStrokeColor(Color::rgb255(200, 190, 170));
    context->setLineWidth(1);
    context->strokeEllipse(places[i]);
  }
  save("eggs", *context->makeImage());
}

// Draws one state of the switch; main calls it once for each. The flag changes the pill, the
// heart, the words and the text colour together, because white text needs the dark pill and dark
// text the pale one.
void zanSwitch(const std::string& name, bool on) {
  auto context = GraphicsContext::makeImageContext({74, 28}, 2, false);
  context->setFillColor(on ? Color::rgb(0, 0, 0, 0.45) : Color::rgb(1, 1, 1, 0.85));
  // A radius of 14 is half the height, which makes the ends fully round.
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 74, 28), 14));
  heart(*context, Rect::make(8, 8, 12, 12), on ? kRed : Color::gray());
  // The words start at x 22, just past the heart, which ends at 20.
  centredText(*context, on ? "赞过的" : "全部", Rect::make(22, 0, 50, 28), 11, on ? Color::whiteColor() : kMenu);
  save(name, *context->makeImage());
}

void compose() {
  auto context = GraphicsContext::makeImageContext({44, 44}, 2, false);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2);
  context->strokePath(ui::Path::roundedRect(Rect::make(11, 13, 20, 20), 3));
  // The pen stroke starts inside the sheet and runs out beyond its top right corner at (31, 13).
  context->strokeLine({20, 24}, {33, 11});
  save("samerealm_icon", *context->makeImage());
}

void entryIcon() {
  auto context = GraphicsContext::makeImageContext({28, 28}, 2, false);
  context->setFillColor(Color::rgb255(255, 176, 59));
  context->fillRect(Rect::make(0, 0, 28, 28));
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2.5);
  // The ring and the dot below share the centre (14, 14). The ring's inner edge is 6.75 from it
  // and the dot's radius is 3, so a band of the tile's colour stays visible between them.
  context->strokeEllipse(Rect::make(6, 6, 16, 16));
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(11, 11, 6, 6));
  save("newFriendCircleIcon", *context->makeImage());
}

void dotAndBadge() {
  auto dot = GraphicsContext::makeImageContext({10, 10}, 2, false);
  dot->setFillColor(kRed);
  dot->fillEllipse(Rect::make(0, 0, 10, 10));
  save("redpot", *dot->makeImage());
  auto badge = GraphicsContext::makeImageContext({18, 18}, 2, false);
  badge->setFillColor(kRed);
  // With a radius of half the side the rounded square becomes a full disc.
  badge->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 18, 18), 9));
  save("redCB", *badge->makeImage());
}

// Draws the menu button in both states, the panel that opens, and the six faces for its two
// halves. The panel is 178 wide with its divider at 89, and each face is 89 by 38.5, so two of
// them side by side cover it exactly. A change to one of these sizes has to be carried to the
// others.
void menu() {
  // The menu button: two dots in a small rounded box.
  for (bool pressed : {false, true}) {
    auto context = GraphicsContext::makeImageContext({39.5, 31.5}, 2, false);
    context->setFillColor(pressed ? Color::rgb255(200, 205, 215) : Color::rgb255(225, 230, 238));
    context->fillPath(ui::Path::roundedRect(Rect::make(10, 9, 20, 14), 3));
    context->setFillColor(kLink);
    // The two dots are centred at x 16 and 24, evenly about the box's middle at 20.
    context->fillEllipse(Rect::make(14, 14, 4, 4));
    context->fillEllipse(Rect::make(22, 14, 4, 4));
    save(pressed ? "zan_pl_click" : "zan_pl_normall", *context->makeImage());
  }
  auto background = GraphicsContext::makeImageContext({178, 38.5}, 2, false);
  background->setFillColor(kMenu);
  background->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 178, 38.5), 5));
  background->setStrokeColor(Color::rgb(1, 1, 1, 0.3));
  background->strokeLine({89, 8}, {89, 30.5});
  save("zan_pl_bj", *background->makeImage());

  struct Button {
    const char* name;
    const char* text;
    bool like;
    bool pressed;
  };
  // The flags alone choose the look, not the names: zan_click gets the plain face and
  // zan_normal_new the darkened one. The like flag picks the heart or the bubble.
  for (const Button& b : {Button{"zan_click", "赞", true, false}, Button{"zan_normal_new", "赞", true, true},
                          Button{"cancle_zan_normal", "取消", true, false}, Button{"cancle_zan_click", "取消", true, true},
                          Button{"pl_normal", "评论", false, false}, Button{"pl_cilck", "评论", false, true}}) {
    auto context = GraphicsContext::makeImageContext({89, 38.5}, 2, false);
    // The darkening goes down first so that the white sign and text stay bright on top of it. It
    // is inset by 2 points on all sides.
    if (b.pressed) {
      context->setFillColor(Color::rgb(0, 0, 0, 0.25));
      context->fillPath(ui::Path::roundedRect(Rect::make(2, 2, 85, 34.5), 4));
    }
    // The heart and the bubble both end at x 31, which lets one text rectangle starting at 34
    // serve both.
    if (b.like)
      heart(*context, Rect::make(18, 13, 13, 12), Color::whiteColor());
    else
      bubble(*context, Rect::make(16, 12, 15, 14), Color::whiteColor());
    centredText(*context, b.text, Rect::make(34, 0, 44, 38.5), 13, Color::whiteColor());
    save(b.name, *context->makeImage());
  }
}

void likesStrip() {
  auto background = GraphicsContext::makeImageContext({250, 33}, 2, false);
  background->setFillColor(Color::rgb255(240, 241, 243));
  background->fillRect(Rect::make(0, 0, 250, 33));
  ui::Path notch;
  // The notch points upwards, with its tip at the top edge and its base at y 6, where the grey
  // body begins.
  notch.moveTo({12, 6});
  notch.lineTo({18, 0});
  notch.lineTo({24, 6});
  notch.close();
  background->setFillColor(Color::whiteColor());
  // The order matters: the white band covers the top 6 points of the grey, then the notch is
  // painted in grey over the band. Painted earlier, the notch would be wiped out.
  background->fillRect(Rect::make(0, 0, 250, 6));
  background->setFillColor(Color::rgb255(240, 241, 243));
  background->fillPath(notch);
  save("zanAndCommentBg", *background->makeImage());
  // zan_circle and imisNoZan are the same drawing under two names; only imisZan differs, by its
  // colour.
  for (const auto& [name, color] : {std::pair{"zan_circle", kLink}, std::pair{"imisNoZan", kLink}, std::pair{"imisZan", kRed}}) {
    auto context = GraphicsContext::makeImageContext({11.5, 10.5}, 2, false);
    heart(*context, Rect::make(0.5, 0.5, 10.5, 9.5), color);
    save(name, *context->makeImage());
  }
  auto arrow = GraphicsContext::makeImageContext({10, 10}, 2, false);
  arrow->setStrokeColor(Color::gray());
  arrow->setLineWidth(1.5);
  // The two strokes share the point (7, 5), which forms the tip of the arrow.
  arrow->strokeLine({3, 1.5}, {7, 5});
  arrow->strokeLine({7, 5}, {3, 8.5});
  save("right_arrow2", *arrow->makeImage());
}

void marks() {
  for (const auto& [name, text] : {std::pair{"guanzhu", "+关注"}, std::pair{"makeFriendBtn", "+好友"}}) {
    auto context = GraphicsContext::makeImageContext({40, 20}, 2, false);
    context->setStrokeColor(kGreen);
    context->setLineWidth(1);
    // The half-point inset keeps the whole 1-point line on the canvas, since a stroke lies half on
    // each side of its path.
    context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 39, 19), 4));
    centredText(*context, text, Rect::make(0, 0, 40, 20), 10, kGreen);
    save(name, *context->makeImage());
  }
  auto noPicture = GraphicsContext::makeImageContext({20.5, 16}, 2, false);
  noPicture->setFillColor(Color::rgb255(230, 230, 232));
  noPicture->fillRect(Rect::make(0, 0, 20.5, 16));
  noPicture->setStrokeColor(Color::gray());
  noPicture->setLineWidth(1);
  // The frame stands 3.5 points from all four edges. The two lines below make a small peak inside
  // it, rising to (9, 7) and falling again.
  noPicture->strokeRect(Rect::make(3.5, 3.5, 13.5, 9));
  noPicture->strokeLine({4, 12}, {9, 7});
  noPicture->strokeLine({9, 7}, {12, 10});
  save("small_emtyimage", *noPicture->makeImage());
}

// The small card icons of topics typed with a card mark: a coloured tile with its sign.
void cardIcons() {
  // A further icon needs only another row here, as the loop runs over the whole array.
  const struct {
    const char* name;
    const char* sign;
    Color color;
  } icons[] = {
      {"timeline_card_small_movie", "影", Color::rgb255(235, 90, 70)},
      {"timeline_card_small_book", "书", Color::rgb255(80, 150, 90)},
      {"timeline_card_small_music", "♪", Color::rgb255(90, 120, 210)},
      {"timeline_card_small_location", "地", Color::rgb255(240, 150, 40)},
      {"timeline_card_small_stock", "股", Color::rgb255(200, 60, 120)},
  };
  for (const auto& icon : icons) {
    auto context = GraphicsContext::makeImageContext({18, 18}, 2, false);
    context->setFillColor(icon.color);
    context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 17, 17), 3.5));
    centredText(*context, icon.sign, Rect::make(0, 0, 18, 18), 11, Color::whiteColor(), true);
    save(icon.name, *context->makeImage());
  }
}

// The like mark of an about-me notice: an 18-point red heart.
void noticeHeart() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2, false);
  // The 18 points are the canvas; the heart itself is 14 by 13 within it.
  heart(*context, Rect::make(2, 3, 14, 13), kRed);
  save("xinxinxin", *context->makeImage());
}

// The about-me button of the top bar: a white speech bubble holding "@"; faded while pressed.
void aboutMeButton(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2, false);
  // The outline, the tail and the sign all use this one colour, so alpha fades the whole button
  // evenly. main passes 1 for the normal state and 0.5 for the pressed one.
  const Color ink = Color::rgb(1, 1, 1, alpha);
  context->setStrokeColor(ink);
  context->setLineWidth(1.6);
  context->strokePath(ui::Path::roundedRect(Rect::make(20, 11, 26, 19), 5));
  ui::Path tail;
  // The path is left open because the bubble's lower edge already joins its ends at y 30. Closing
  // it would stroke that edge a second time, which would show in the half-transparent picture.
  tail.moveTo({27, 30});
  tail.lineTo({25, 35});
  tail.lineTo({32, 30});
  context->strokePath(tail);
  centredText(*context, "@", Rect::make(20, 11, 26, 19), 13, ink, true);
  save(name, *context->makeImage());
}

// The arrow at the right end of the friend circle's about-me bar: a white chevron, 12.5 points.
void aboutMeArrow() {
  auto context = GraphicsContext::makeImageContext({12.5, 12.5}, 2, false);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(1.8);
  // The tip lies at y 6.25, half of 12.5, and the arms reach 4.25 above and below it.
  context->strokeLine({4, 2}, {8.5, 6.25});
  context->strokeLine({8.5, 6.25}, {4, 10.5});
  save("aboutme_right", *context->makeImage());
}

}  // namespace

// Takes exactly one argument and otherwise returns 2 before anything is drawn.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: zorvi_make_feed_pictures <resources folder>\n");
    return 2;
  }
  folder = argv[1];
  eggs();
  zanSwitch("friend_is_zan_on", true);
  zanSwitch("friend_is_zan_off", false);
  compose();
  entryIcon();
  dotAndBadge();
  menu();
  likesStrip();
  marks();
  cardIcons();
  noticeHeart();
  aboutMeButton("about_me_normal", 1);
  aboutMeButton("about_me_click", 0.5);
  aboutMeArrow();
  return 0;
}
