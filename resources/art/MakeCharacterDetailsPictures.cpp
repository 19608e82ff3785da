// Draws the pictures of the characters list, the hero-list screen, the bound-elsewhere screen and
// the tag help into the resources folder: list-place medals, certification marks and buttons,
// edit and finish buttons, trend arrows, the games' header pictures, the tag badges and the
// small icons of those screens. Everything is drawn here from shapes and text.
//
//   zorvi_make_character_details_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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

// Set once by main from the command line before the first picture is drawn; save and saveJpeg both
// read it, so no drawing function may run earlier.
std::filesystem::path folder;

// Last step of the PNG drawings: the finished context is turned into an image and written under
// the given name, which is passed without a folder.
void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

void saveJpeg(const std::string& name, GraphicsContext& context) {
  const std::string bytes = context.makeImage()->jpegData(0.85);
  // Binary mode keeps the encoded bytes from being changed by newline translation, and trunc
  // replaces a picture left by an earlier run. The stream does not create folders, so the target
  // must already exist.
  std::ofstream out(folder / (name + "@2x.jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.jpg (%zu bytes)\n", name.c_str(), bytes.size());
}

// Centres across by text alignment and down by arithmetic: the text is measured first, then drawn
// in a box of just that height, moved down by half the spare space. A text 10 high in the medal's
// face (y 8.5, height 14) starts at 8.5 + (14 - 10) / 2 = 10.5.
void centredText(GraphicsContext& context, const std::string& text, const Rect& rect, const ui::Font& font, Color color) {
  const ui::Size size = ui::TextLayout::measure(text, font, {rect.width(), rect.height()});
  context.drawText(text, Rect::make(rect.x(), rect.y() + (rect.height() - size.height) / 2, rect.width(), size.height),
                   font, color, ui::LineBreakMode::Clip, ui::TextAlignment::Center);
}

// A round medal with a ribbon and the place's number.
void medal(const std::string& name, Color face, Color rim, int place) {
  auto context = GraphicsContext::makeImageContext({25, 25}, 2);
  // The two crossing ribbon bands are painted first because the discs must cover their lower ends:
  // the bands stop at y 9, while the rim's disc begins at y 6.5.
  context->setFillColor(Color::rgb255(220, 70, 60));
  ui::Path ribbon;
  ribbon.moveTo({7, 0});
  ribbon.lineTo({11, 0});
  ribbon.lineTo({13, 9});
  ribbon.lineTo({9, 9});
  ribbon.close();
  context->fillPath(ribbon);
  ui::Path right;
  right.moveTo({14, 0});
  right.lineTo({18, 0});
  right.lineTo({16, 9});
  right.lineTo({12, 9});
  right.close();
  context->fillPath(right);
  context->setFillColor(rim);
  context->fillEllipse(Rect::make(3.5, 6.5, 18, 18));
  // The face lies 2 points inside the rim on every side (5.5 against 3.5, 14 wide against 18), and
  // that difference is what leaves the rim visible as a ring.
  context->setFillColor(face);
  context->fillEllipse(Rect::make(5.5, 8.5, 14, 14));
  centredText(*context, std::to_string(place), Rect::make(5.5, 8.5, 14, 14), ui::Font::boldSystemFont(10), Color::whiteColor());
  save(name, *context);
}

// A rounded label: the certification marks under a head picture.
void tag(const std::string& name, ui::Size size, Color fill, const std::string& text, double fontSize) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->setFillColor(fill);
  // A corner radius of half the height makes the ends full half circles; the 28 × 12 marks get a
  // radius of 6.
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, size.width, size.height), size.height / 2));
  centredText(*context, text, Rect::make(0, 0, size.width, size.height), ui::Font::boldSystemFont(fontSize), Color::whiteColor());
  save(name, *context);
}

// An outlined button with a word: certify and bind again, normal and pressed.
void wordButton(const std::string& name, Color color, const std::string& text, bool pressed) {
  auto context = GraphicsContext::makeImageContext({49, 29}, 2);
  if (pressed) {
    context->setFillColor(color);
    context->fillPath(ui::Path::roundedRect(Rect::make(1, 3, 47, 23), 4));
  } else {
    context->setStrokeColor(color);
    context->setLineWidth(1);
    // A stroke is centred on its path, so the outline is inset by half its 1-point width. It then
    // covers x 1 to 48 and y 3 to 26, exactly the area of the filled face, and the button keeps
    // its size when pressed.
    context->strokePath(ui::Path::roundedRect(Rect::make(1.5, 3.5, 46, 22), 4));
  }
  centredText(*context, text, Rect::make(1, 3, 47, 23), ui::Font::systemFont(12), pressed ? Color::whiteColor() : color);
  save(name, *context);
}

// A bare word for a top bar: no face is painted behind it, and the states differ only in the
// alpha, 1 for "edit01" and 0.6 for "edit02".
void topBarWord(const std::string& name, const std::string& text, double alpha) {
  auto context = GraphicsContext::makeImageContext({65, 44}, 2);
  centredText(*context, text, Rect::make(0, 0, 65, 44), ui::Font::systemFont(15), Color::whiteColor().withAlpha(alpha));
  save(name, *context);
}

// A white cross whose two strokes meet at (20, 22), the middle of the 40 × 44 canvas.
void closeButton() {
  auto context = GraphicsContext::makeImageContext({40, 44}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2);
  context->setLineCap(ui::LineCap::Round);
  context->strokeLine({14, 16}, {26, 28});
  context->strokeLine({26, 16}, {14, 28});
  save("closeBtn", *context);
}

// A plus sign in a ring. With half of the 1.5-point line lying outside the ellipse, the ring spans
// 0.25 to 23.75 and is not cut off by the 24-point canvas.
void circleAdd() {
  auto context = GraphicsContext::makeImageContext({24, 24}, 2);
  context->setStrokeColor(Color::rgb255(33, 159, 255));
  context->setLineWidth(1.5);
  context->strokeEllipse(Rect::make(1, 1, 22, 22));
  context->strokeLine({12, 6.5}, {12, 17.5});
  context->strokeLine({6.5, 12}, {17.5, 12});
  save("circleImage", *context);
}

// A small triangle: the ranking went down ("die") or up ("zhang").
void trend(const std::string& name, bool up) {
  auto context = GraphicsContext::makeImageContext({12, 12}, 2);
  // Red stands for a rise and green for a fall, so the colours must not be swapped to match the
  // opposite habit.
  context->setFillColor(up ? Color::rgb255(230, 70, 60) : Color::rgb255(60, 170, 90));
  ui::Path arrow;
  if (up) {
    arrow.moveTo({6, 1.5});
    arrow.lineTo({11, 10});
    arrow.lineTo({1, 10});
  } else {
    arrow.moveTo({1, 2});
    arrow.lineTo({11, 2});
    arrow.lineTo({6, 10.5});
  }
  arrow.close();
  context->fillPath(arrow);
  save(name, *context);
}

// A game's header picture: a sky-to-ground gradient with hills.
void gameTop(const std::string& name, Color sky, Color ground, Color hills) {
  auto context = GraphicsContext::makeImageContext({320, 200}, 2);
  // Both ends have x 0, so the colour changes only downwards, from the sky at the top edge to the
  // ground at y 200.
  context->drawLinearGradient({sky, ground}, {}, {0, 0}, {0, 200});
  context->setFillColor(hills);
  ui::Path range;
  range.moveTo({0, 150});
  range.lineTo({60, 95});
  range.lineTo({110, 130});
  range.lineTo({170, 70});
  range.lineTo({240, 125});
  range.lineTo({285, 100});
  range.lineTo({320, 120});
  // The two bottom corners close the ridge line into an area, so the hills fill everything down to
  // the lower edge.
  range.lineTo({320, 200});
  range.lineTo({0, 200});
  range.close();
  context->fillPath(range);
  context->setFillColor(Color::whiteColor().withAlpha(0.85));
  // The disc ends at y 54, clear of the ridge below it, whose highest peak is at y 70; its alpha
  // lets a little of the sky's colour through.
  context->fillEllipse(Rect::make(250, 28, 26, 26));
  // JPEG has no transparency, which costs nothing here because the gradient paints the whole
  // canvas.
  saveJpeg(name, *context);
}

// One open path stroked in a single pass, so the round join applies at the corner (15, 26); two
// separate lines would have no join there.
void checkmark() {
  auto context = GraphicsContext::makeImageContext({37, 37}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(3.5);
  context->setLineCap(ui::LineCap::Round);
  context->setLineJoin(ui::LineJoin::Round);
  ui::Path check;
  check.moveTo({8, 19});
  check.lineTo({15, 26});
  check.lineTo({29, 11});
  context->strokePath(check);
  save("37x-Checkmark", *context);
}

// Only the blank blue face is drawn; the picture carries no word.
void updateButton() {
  auto context = GraphicsContext::makeImageContext({300, 50}, 2);
  context->setFillColor(Color::rgb255(0, 188, 251));
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 300, 50), 5));
  save("btn_updata_normol", *context);
}

// Draws one of two signs in the same white line: a head over shoulders when people is set,
// otherwise three level lines.
void menuIcon(const std::string& name, bool people) {
  auto context = GraphicsContext::makeImageContext({20, 20}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(1.5);
  if (people) {
    context->strokeEllipse(Rect::make(6.5, 2.5, 7, 7));
    context->strokePath(ui::Path::roundedRect(Rect::make(3.5, 11, 13, 7), 3.5));
  } else {
    // The lines fall at y 5, 10 and 15. The literal 5.0 makes the sum a double; a plain int
    // expression inside the braces would be a narrowing conversion and would not compile.
    for (int i = 0; i < 3; ++i) context->strokeLine({4, 5.0 + 5 * i}, {16, 5.0 + 5 * i});
  }
  save(name, *context);
}

// The holder's gender: a round badge with a man's or woman's sign, or a question mark.
void genderIcon(const std::string& name, Color color, int kind) {
  auto context = GraphicsContext::makeImageContext({13, 13}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(0, 0, 13, 13));
  // 0 gives the man's sign, 1 the woman's, and any other value the question mark; main passes 2
  // for that.
  const std::string sign = kind == 0 ? "♂" : kind == 1 ? "♀" : "?";
  centredText(*context, sign, Rect::make(0, 0, 13, 13), ui::Font::boldSystemFont(9), Color::whiteColor());
  save(name, *context);
}

void bell() {
  auto context = GraphicsContext::makeImageContext({15, 15}, 2);
  context->setFillColor(Color::whiteColor());
  ui::Path body;
  body.moveTo({3, 11});
  // curveTo takes the end point first and then the two control points. The second curve mirrors
  // the first about x 7.5, so a change to one side needs the same change on the other.
  body.curveTo({7.5, 2}, {3, 4}, {5, 2});
  body.curveTo({12, 11}, {10, 2}, {12, 4});
  body.close();
  context->fillPath(body);
  // The clapper is centred on the same x 7.5 and starts at y 11, where the closed body has its
  // flat lower edge.
  context->fillEllipse(Rect::make(6, 11, 3, 3));
  save("new_msg_tixing", *context);
}

void guild() {
  auto context = GraphicsContext::makeImageContext({40, 40}, 2);
  context->setFillColor(Color::rgb255(150, 110, 60));
  ui::Path shield;
  shield.moveTo({8, 5});
  shield.lineTo({32, 5});
  shield.lineTo({32, 20});
  // The two curves mirror each other about x 20 and meet in the shield's point at (20, 36).
  shield.curveTo({20, 36}, {32, 28}, {26, 33});
  shield.curveTo({8, 20}, {14, 33}, {8, 28});
  shield.close();
  context->fillPath(shield);
  // The text box is centred at y 18, above the canvas's middle, because the shield narrows towards
  // its point.
  centredText(*context, "会", Rect::make(8, 8, 24, 20), ui::Font::boldSystemFont(14), Color::rgb255(250, 230, 180));
  // The space is part of the picture's name, so whatever loads it must use the same spelling.
  save("wow_ guild", *context);
}

void rankIcon() {
  auto context = GraphicsContext::makeImageContext({15, 15}, 2);
  context->setFillColor(Color::rgb255(245, 180, 40));
  // All three bars end at y 14 (8 + 6, 3 + 11, 6 + 8), which gives them a common base line; a new
  // height needs a matching y.
  context->fillRect(Rect::make(1, 8, 4, 6));
  context->fillRect(Rect::make(5.5, 3, 4, 11));
  context->fillRect(Rect::make(10, 6, 4, 8));
  save("paiming_ico", *context);
}

// A tag badge of the battle records: a coloured disc with the tag's first characters.
void helpTag(const std::string& name, Color color, const std::string& text) {
  auto context = GraphicsContext::makeImageContext({40, 40}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(1, 1, 38, 38));
  context->setStrokeColor(Color::whiteColor().withAlpha(0.7));
  context->setLineWidth(1.5);
  context->strokeEllipse(Rect::make(4, 4, 32, 32));
  // size() counts bytes, not characters. In UTF-8 each of these Chinese characters takes 3, so
  // "躺枪" has 6 and gets size 9, while "杀" with 3 and "C" with 1 get size 12.
  centredText(*context, text, Rect::make(2, 2, 36, 36), ui::Font::boldSystemFont(text.size() > 4 ? 9 : 12), Color::whiteColor());
  save(name, *context);
}

}  // namespace

int main(int argc, char** argv) {
  // Only a missing folder is refused, with exit code 2; further arguments are ignored.
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  medal("01_17", Color::rgb255(240, 190, 40), Color::rgb255(200, 145, 20), 1);
  medal("02_17", Color::rgb255(180, 188, 200), Color::rgb255(130, 140, 155), 2);
  medal("03_17", Color::rgb255(205, 130, 70), Color::rgb255(160, 95, 45), 3);
  tag("5", {28, 12}, Color::rgb255(170, 170, 170), "未认证", 7);
  tag("6", {28, 12}, Color::rgb255(0, 188, 251), "已认证", 7);
  // "renzheng01A" and "renzheng02B" are drawn with the same arguments as "renzheng01" and
  // "renzheng02", so a change to one pair has to be repeated for the other.
  wordButton("renzheng01", Color::rgb255(33, 159, 255), "认证", false);
  wordButton("renzheng02", Color::rgb255(33, 159, 255), "认证", true);
  wordButton("renzheng01A", Color::rgb255(33, 159, 255), "认证", false);
  wordButton("renzheng02B", Color::rgb255(33, 159, 255), "认证", true);
  wordButton("chongbang01", Color::rgb255(240, 120, 50), "重绑", false);
  wordButton("chongbang02", Color::rgb255(240, 120, 50), "重绑", true);
  topBarWord("edit01", "编辑", 1);
  topBarWord("edit02", "编辑", 0.6);
  closeButton();
  circleAdd();
  trend("zhang", true);
  trend("die", false);
  gameTop("gameTopImg_1", Color::rgb255(40, 60, 110), Color::rgb255(120, 150, 190), Color::rgb255(30, 45, 80));
  gameTop("gameTopImg_2", Color::rgb255(70, 40, 90), Color::rgb255(190, 140, 120), Color::rgb255(50, 30, 60));
  checkmark();
  updateButton();
  menuIcon("team_position_icon", false);
  menuIcon("team_memberlist_icon", true);
  // The owner's gender on a ranking line: "icon_09" a woman, "icon_07" a man.
  genderIcon("icon_09", Color::rgb255(240, 100, 150), 1);
  genderIcon("icon_07", Color::rgb255(60, 150, 240), 0);
  genderIcon("icon_12", Color::rgb255(170, 170, 170), 2);
  bell();
  guild();
  rankIcon();
  // One row per badge: the picture's name, the disc's colour and the text on it. A new row is
  // enough for a new badge, since the loop below walks the whole table.
  const struct {
    const char* name;
    Color color;
    const char* text;
  } tags[] = {
      {"help_carry", Color::rgb255(240, 170, 30), "C"},       {"help_tangqiang", Color::rgb255(140, 140, 150), "躺枪"},
      {"help_tiankeng", Color::rgb255(110, 90, 80), "天坑"},  {"help_tangying", Color::rgb255(90, 180, 120), "躺赢"},
      {"help_chaoshen", Color::rgb255(200, 60, 200), "超神"}, {"help_wusha", Color::rgb255(220, 50, 50), "五杀"},
      {"help_sisha", Color::rgb255(230, 100, 50), "四杀"},    {"help_sansha", Color::rgb255(240, 140, 60), "三杀"},
      {"help_sharenruma", Color::rgb255(170, 30, 40), "杀"},  {"help_shanghaizuiduo", Color::rgb255(250, 90, 70), "输出"},
      {"help_bubingzuiduo", Color::rgb255(60, 160, 90), "补兵"}, {"help_yaochanwanguan", Color::rgb255(220, 180, 40), "金"},
      {"help_tuitawang", Color::rgb255(80, 120, 200), "推塔"}, {"help_roudun", Color::rgb255(100, 110, 130), "肉盾"},
      {"help_zhugongzuiduo", Color::rgb255(60, 170, 220), "助攻"}, {"help_tapap", Color::rgb255(150, 150, 150), "逃"},
  };
  for (const auto& t : tags) helpTag(t.name, t.color, t.text);
  return 0;
}
