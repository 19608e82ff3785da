// Draws the pictures of the teammate profile into the resources folder: the page's background,
// panels, lines and arrow, the pig with its tag pins, the round buttons of the "查他人" form, the
// guide's backgrounds for each screen size and its take-picture button, the two frames of the
// detection animation, the placeholder's picture and the flying "1kg"; and the match screen's
// winning-odds arrow and the two pictures of its empty page.
// Everything is drawn here from shapes and text.
//
//   zorvi_make_judging_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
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

// Paints a fixed set of images and writes them at double resolution. Each picture gets its own
// context, is built from back to front because later shapes cover earlier ones, and then goes to
// one of two save helpers, PNG or JPEG. Both helpers read the target directory from this variable,
// so main sets it before the first drawing call; beyond that the drawings share no state and can
// run in any order. One routine draws the pig, scaled to a given box, for several of the pictures.
std::filesystem::path judgingArtFolder;

const Color kPigPink = Color::rgb255(246, 170, 185);
const Color kPigDark = Color::rgb255(214, 110, 135);
const Color kGold = Color::rgb255(247, 181, 88);
const Color kCyan = Color::rgb255(52, 220, 230);

void judgingArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(judgingArtFolder, name, *context.makeImage());
}

// A JPEG picture: <name without ".jpg">@2x.jpg.
void judgingArtSaveJpeg(const std::string& name, GraphicsContext& context) {
  const std::string stem = name.substr(0, name.size() - 4);
  const std::string bytes = context.makeImage()->jpegData(0.9);
  // Binary mode keeps the image bytes from being changed as line endings where a platform
  // translates them, and truncation replaces the picture of an earlier run.
  std::ofstream out(judgingArtFolder / (stem + "@2x.jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.jpg (%zu bytes)\n", stem.c_str(), bytes.size());
}

void judgingArtText(GraphicsContext& context, const std::string& text, const Rect& box, double size, Color color) {
  const ui::Font font = ui::Font::boldSystemFont(size);
  ui::TextLayout layout(text, font);
  layout.setTextColor(color);
  layout.setWidth(box.width());
  layout.setAlignment(ui::TextAlignment::Center);
  const ui::Size measured = ui::TextLayout::measure(text, font);
  // The alignment centres the text across the box; here half the spare height goes above it. In a
  // box 22 high, a line measured at 16 starts 3 below the top edge.
  context.drawTextLayout(layout, {box.x(), box.y() + (box.height() - measured.height) / 2});
}

// The pig: a round pink head with ears, eyes and a snout, filling the box; `wink` closes one eye
// and lifts the ears (the second frame of the animation).
void judgingArtPig(GraphicsContext& context, const Rect& box, bool wink) {
  // The pig is designed on a 100 by 100 grid, and s is the size of one grid unit. Taking the
  // smaller side keeps it undistorted, and x and y centre it: a box of 130 by 148 gives s = 1.3
  // with offsets 0 and 9.
  const double s = std::min(box.width(), box.height()) / 100.0;
  const double x = box.x() + (box.width() - 100 * s) / 2;
  const double y = box.y() + (box.height() - 100 * s) / 2;
  auto r = [&](double rx, double ry, double rw, double rh) { return Rect::make(x + rx * s, y + ry * s, rw * s, rh * s); };
  // In grid units. As y grows downward, -5 raises the ear tips from 8 to 3 while their base points
  // stay put, hidden under the head that is painted next.
  const double lift = wink ? -5 : 0;
  context.setFillColor(kPigDark);
  for (double side : {0.0, 1.0}) {
    ui::Path ear;
    // The right ear mirrors the left about the middle of the grid: its tip is at 86 = 100 - 14,
    // and dir turns the offsets round, so the inner corners lie at 40 and 60.
    const double ex = side == 0 ? 14 : 86;
    const double dir = side == 0 ? 1 : -1;
    ear.moveTo({x + ex * s, y + (8 + lift) * s});
    ear.lineTo({x + (ex + dir * 26) * s, y + 24 * s});
    ear.lineTo({x + (ex + dir * 4) * s, y + 40 * s});
    ear.close();
    context.fillPath(ear);
  }
  context.setFillColor(kPigPink);
  context.fillEllipse(r(8, 16, 84, 80));
  context.setFillColor(Color::rgb255(240, 140, 160));
  context.fillEllipse(r(31, 54, 38, 26));
  context.setFillColor(kPigDark);
  context.fillEllipse(r(39, 62, 8, 10));
  context.fillEllipse(r(53, 62, 8, 10));
  context.setFillColor(Color::rgb255(60, 40, 50));
  context.fillEllipse(r(28, 36, 10, 12));
  // The left eye is open in both frames. The closed right one is a line at 42, the middle of the
  // open eye's span from 36 to 48; the open one reuses the dark fill set for the left eye.
  if (wink) {
    context.setStrokeColor(Color::rgb255(60, 40, 50));
    context.setLineWidth(2.5 * s);
    context.strokeLine({x + 60 * s, y + 42 * s}, {x + 72 * s, y + 42 * s});
  } else {
    context.fillEllipse(r(62, 36, 10, 12));
  }
  context.setFillColor(Color::rgb(1, 0.6, 0.7, 0.6));
  context.fillEllipse(r(16, 56, 12, 8));
  context.fillEllipse(r(72, 56, 12, 8));
}

void judgingArtPigPicture(const std::string& name, ui::Size size, bool wink) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  judgingArtPig(*context, Rect::make(0, 0, size.width, size.height), wink);
  judgingArtSave(name, *context);
}

// The page's background: a night-blue gradient with a soft glow behind the pig.
void judgingArtMainBack() {
  auto context = GraphicsContext::makeImageContext({320, 428}, 2);
  context->drawLinearGradient({Color::rgb255(16, 36, 45), Color::rgb255(28, 62, 76), Color::rgb255(12, 28, 36)}, {},
                              {0, 0}, {0, 428});
  // Both stops have the same colour and differ only in opacity, so the glow fades out without
  // changing hue.
  context->drawRadialGradient({Color::rgb(0.2, 0.86, 0.9, 0.35), Color::rgb(0.2, 0.86, 0.9, 0)}, {}, {160, 215}, 0,
                              {160, 215}, 150);
  judgingArtSave("PigMainBack", *context);
}

void judgingArtPanel(const std::string& name, ui::Size size, Color top, Color bottom) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->drawLinearGradient({top, bottom}, {}, {0, 0}, {0, size.height});
  judgingArtSave(name, *context);
}

// The fire panel: a dark panel lit orange from below.
void judgingArtFire() {
  auto context = GraphicsContext::makeImageContext({300, 368}, 2);
  context->setFillColor(Color::rgb255(20, 40, 50));
  context->fillRect(Rect::make(0, 0, 300, 368));
  // The centre lies 52 below the canvas, so only the upper part of the glow shows. It reaches up
  // to y = 420 - 260 = 160; above that the dark fill is left as it is.
  context->drawRadialGradient({Color::rgb255(255, 140, 40), Color::rgb(1, 0.35, 0.1, 0)}, {}, {150, 420}, 0,
                              {150, 420}, 260);
  judgingArtSave("pigFire", *context);
}

// Fades the line out at both ends: the outer stops repeat the colour with zero opacity, so it has
// full strength only in the middle.
void judgingArtLine(const std::string& name, ui::Size size, Color color) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->drawLinearGradient({Color::rgb(color.red, color.green, color.blue, 0), color,
                               Color::rgb(color.red, color.green, color.blue, 0)},
                              {}, {0, 0}, {size.width, 0});
  judgingArtSave(name, *context);
}

void judgingArtUpArrow() {
  auto context = GraphicsContext::makeImageContext({13, 18}, 2);
  context->setFillColor(kGold);
  ui::Path head;
  head.moveTo({6.5, 0});
  head.lineTo({13, 8});
  head.lineTo({0, 8});
  head.close();
  context->fillPath(head);
  context->fillRect(Rect::make(4, 8, 5, 10));
  judgingArtSave("upArrow", *context);
}

// A tag pin on the pig: a small glowing dot with a ring, on the side the tag's line leaves.
void judgingArtTagPin(const std::string& name, bool left) {
  auto context = GraphicsContext::makeImageContext({50, 24}, 2);
  // 38 is 50 - 12, so the right-hand pin mirrors the left-hand one. Glow and dot share the centre
  // (cx, 12).
  const double cx = left ? 12 : 38;
  context->setFillColor(Color::rgb(0.2, 0.86, 0.9, 0.3));
  context->fillEllipse(Rect::make(cx - 10, 2, 20, 20));
  context->setFillColor(kCyan);
  context->fillEllipse(Rect::make(cx - 4, 8, 8, 8));
  judgingArtSave(name, *context);
}

// A round button of the "查他人" form: a gold disc (normal), a darker one (highlighted), and the
// arrow ring that turns over it.
void judgingArtRoundDisc(const std::string& name, Color fill) {
  auto context = GraphicsContext::makeImageContext({89, 89}, 2);
  context->setFillColor(Color::rgb(fill.red, fill.green, fill.blue, 0.35));
  context->fillEllipse(Rect::make(2, 2, 85, 85));
  context->setFillColor(fill);
  context->fillEllipse(Rect::make(12, 12, 65, 65));
  judgingArtSave(name, *context);
}

void judgingArtRoundRing() {
  auto context = GraphicsContext::makeImageContext({89, 89}, 2);
  context->setStrokeColor(Color::rgb255(255, 230, 170));
  context->setLineWidth(3);
  ui::Path ring;
  // The arc covers about 5.58 of the full 6.28 radians and leaves a gap on the right-hand side for
  // the arrow head, whose 84.5 is the ring's centre plus its radius, 44.5 + 40.
  ring.addArc({44.5, 44.5}, 40, 0.2, 2 * std::numbers::pi - 0.5, true);
  context->strokePath(ring);
  context->setFillColor(Color::rgb255(255, 230, 170));
  ui::Path tip;
  tip.moveTo({84.5 + 1, 44.5 - 9});
  tip.lineTo({84.5 + 6, 44.5 + 1});
  tip.lineTo({84.5 - 6, 44.5 + 1});
  tip.close();
  context->fillPath(tip);
  judgingArtSave("roundbtn_anim2", *context);
}

// A guide background of one screen size: a dark mirror with a pig's outline in its glass.
void judgingArtGuide(const std::string& name, ui::Size size) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->drawLinearGradient({Color::rgb255(24, 30, 58), Color::rgb255(58, 34, 72), Color::rgb255(18, 20, 36)}, {},
                              {0, 0}, {0, size.height});
  // All measures derive from the size, so each screen gets the same composition: a width of 320
  // gives a glass 198.4 wide and 238.08 high, starting at x = 60.8. The height sets only its top
  // edge and the handle's length.
  const double mirror = size.width * 0.62;
  const Rect glass = Rect::make((size.width - mirror) / 2, size.height * 0.22, mirror, mirror * 1.2);
  context->drawRadialGradient({Color::rgb(0.93, 0.86, 0.3, 0.35), Color::rgb(0.93, 0.86, 0.3, 0)}, {},
                              {glass.midX(), glass.midY()}, 0, {glass.midX(), glass.midY()}, mirror * 0.8);
  context->setStrokeColor(Color::rgb255(238, 220, 77));
  context->setLineWidth(6);
  context->strokeEllipse(glass);
  // Limits the reduced opacity to the pig; without the restore the handle below would be
  // translucent too.
  context->save();
  context->setAlpha(0.85);
  const double pig = mirror * 0.7;
  judgingArtPig(*context, Rect::make(glass.midX() - pig / 2, glass.midY() - pig / 2, pig, pig), false);
  context->restore();
  context->setFillColor(Color::rgb255(238, 220, 77));
  context->fillRect(Rect::make(glass.midX() - 5, glass.maxY(), 10, size.height * 0.08));
  // JPEG has no transparency, which suits this picture because the gradient covers the whole
  // canvas.
  judgingArtSaveJpeg(name, *context);
}

void judgingArtTakeButton() {
  auto context = GraphicsContext::makeImageContext({65.5, 65.5}, 2);
  context->setFillColor(Color::rgb255(238, 220, 77));
  context->fillEllipse(Rect::make(0, 0, 65.5, 65.5));
  context->setFillColor(Color::rgb255(40, 36, 60));
  context->fillRect(Rect::make(17, 24, 31.5, 22));
  context->fillRect(Rect::make(26, 19, 13, 6));
  context->setFillColor(Color::rgb255(238, 220, 77));
  // Painted in the disc's yellow over the dark body, the lens looks like a hole. Its centre, 25.75
  // + 7 = 32.75, is also the disc's.
  context->fillEllipse(Rect::make(25.75, 27, 14, 14));
  judgingArtSave("takepig_btn3", *context);
}

// The placeholder: a grey pig behind a striped "under construction" bar.
void judgingArtPlaceholder() {
  auto context = GraphicsContext::makeImageContext({320, 259.5}, 2);
  context->setFillColor(Color::rgb255(243, 243, 243));
  context->fillRect(Rect::make(0, 0, 320, 259.5));
  context->save();
  context->setAlpha(0.45);
  judgingArtPig(*context, Rect::make(100, 40, 120, 120), true);
  context->restore();
  context->save();
  // The slanted stripes extend beyond the bar, and the clip trims them to it until the restore
  // after the loop.
  context->clipToRect(Rect::make(60, 165, 200, 26));
  // Starts below zero because each stripe leans right by 26 over the bar's height: stripe -2
  // begins at x = 28 at the bottom but spans 54 to 62 at the top, so it still touches the bar's
  // upper left corner at 60.
  for (int i = -2; i < 16; ++i) {
    ui::Path stripe;
    stripe.moveTo({60.0 + i * 16, 191});
    stripe.lineTo({60.0 + i * 16 + 8, 191});
    stripe.lineTo({60.0 + i * 16 + 34, 165});
    stripe.lineTo({60.0 + i * 16 + 26, 165});
    stripe.close();
    // In C++ the remainder of a negative odd number is -1, which counts as true, so the colours
    // keep alternating below zero.
    context->setFillColor(i % 2 ? Color::rgb255(60, 60, 60) : Color::rgb255(247, 196, 40));
    context->fillPath(stripe);
  }
  context->restore();
  judgingArtSave("no_group_image", *context);
}

void judgingArtKilo() {
  auto context = GraphicsContext::makeImageContext({50, 50}, 2);
  context->setFillColor(kGold);
  ui::Path weight;
  weight.moveTo({12, 16});
  weight.lineTo({38, 16});
  weight.lineTo({46, 46});
  weight.lineTo({4, 46});
  weight.close();
  context->fillPath(weight);
  context->setStrokeColor(kGold);
  context->setLineWidth(3);
  // The handle reaches down to y = 18, two below the weight's top edge, so the two shapes join.
  context->strokeEllipse(Rect::make(18, 4, 14, 14));
  judgingArtText(*context, "1kg", Rect::make(4, 22, 42, 22), 13, Color::whiteColor());
  judgingArtSave("1kg", *context);
}

// The winning-odds mark before "获胜几率高达": a small green arrow pointing up.
void judgingArtOddsArrow() {
  auto context = GraphicsContext::makeImageContext({9.5, 11}, 2);
  context->setFillColor(Color::rgb255(65, 198, 96));
  ui::Path head;
  head.moveTo({4.75, 0});
  head.lineTo({9.5, 5.5});
  head.lineTo({0, 5.5});
  head.close();
  context->fillPath(head);
  context->fillRect(Rect::make(3, 5.5, 3.5, 5.5));
  judgingArtSave("look_current_ odds", *context);
}

// The empty match page: its caption picture and a sleeping pig under a pale disc.
void judgingArtEmptyMatch() {
  auto caption = GraphicsContext::makeImageContext({187.5, 34}, 2);
  judgingArtText(*caption, "暂时没有正在进行的对局", Rect::make(0, 0, 187.5, 34), 14, Color::rgb255(160, 160, 160));
  judgingArtSave("look_current_emty001", *caption);

  auto scene = GraphicsContext::makeImageContext({232, 210.5}, 2);
  scene->setFillColor(Color::rgb255(238, 240, 243));
  scene->fillEllipse(Rect::make(21, 10, 190, 190));
  // The pig's box and the disc share the vertical axis x = 116. The letters come last and stand
  // above the right ear.
  judgingArtPig(*scene, Rect::make(56, 50, 120, 120), true);
  judgingArtText(*scene, "Z z z", Rect::make(150, 24, 60, 30), 16, Color::rgb255(170, 178, 189));
  judgingArtSave("look_current_emty002", *scene);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  judgingArtFolder = argv[1];
  judgingArtMainBack();
  judgingArtPanel("PigTopCell3", {300, 36}, Color::rgb255(80, 120, 140), Color::rgb255(40, 70, 86));
  judgingArtFire();
  judgingArtLine("pigLongLine", {300, 9}, kCyan);
  judgingArtLine("pigShortLine", {73, 2.5}, kCyan);
  judgingArtUpArrow();
  judgingArtPigPicture("PigPig", {130, 148}, false);
  // Only the side is passed, so the up and down files of one side hold the same drawing.
  judgingArtTagPin("leftUp", true);
  judgingArtTagPin("leftDown", true);
  judgingArtTagPin("rightUp", false);
  judgingArtTagPin("rightDown", false);
  judgingArtRoundDisc("roundbtn_click2", Color::rgb255(236, 150, 50));
  judgingArtRoundDisc("roundbtn_normal2", Color::rgb255(200, 110, 30));
  judgingArtRoundRing();
  // These names carry their extension because the JPEG helper cuts it off; the names given to the
  // PNG helper have none.
  judgingArtGuide("Aguidebg_4.jpg", {320, 480});
  judgingArtGuide("Aguidebg_5.jpg", {320, 568});
  judgingArtGuide("Aguidebg_6.jpg", {375, 667});
  judgingArtGuide("Aguidebg_6p.jpg", {414, 736});
  judgingArtTakeButton();
  // Both frames have the same size, so the pig stays in place between them: at s = 0.5 the ear
  // tips move by 2.5 and one eye closes.
  judgingArtPigPicture("pig_001", {50, 50}, false);
  judgingArtPigPicture("pig_002", {50, 50}, true);
  judgingArtPlaceholder();
  judgingArtKilo();
  judgingArtOddsArrow();
  judgingArtEmptyMatch();
  return 0;
}
