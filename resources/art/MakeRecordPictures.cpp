// Draws the pictures of the characters' record and title screens into the resources folder: the
// rarity badges of the title rows, the eye of the shown title, the match statistics' victory and
// defeat banners, team figures, best and worst marks, expand buttons, help button and empty item
// slot, the ranking lines' backgrounds and the record page's help button; the chart rows' help
// button, pointers and empty look; the match list's marks, counters' icons and result strips;
// the entry row's two icons; the title cards' panel, marks, loading frames, placeholder and
// buttons; the strategy row's video marks. Everything is drawn here from shapes.
//
//   zorvi_make_record_pictures <resources folder>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "SavePicture.h"
#include "ui/Color.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"

namespace {

using ui::Color;
using ui::GraphicsContext;
using ui::Rect;

std::filesystem::path folder;

void save(const std::string& name, GraphicsContext& context) { art::savePng2x(folder, name, *context.makeImage()); }

// The rarity badges 1 to 6 of a title row: a ring in the rarity's colour around a star whose
// points shrink with the level.
void rarityBadges() {
  const Color colors[] = {Color::rgb255(227, 53, 0),  Color::rgb255(225, 73, 21),  Color::rgb255(103, 4, 146),
                          Color::rgb255(0, 153, 255), Color::rgb255(14, 132, 0),   Color::rgb255(102, 102, 102)};
  for (int level = 1; level <= 6; ++level) {
    const Color color = colors[level - 1];
    auto context = GraphicsContext::makeImageContext({45, 45}, 2);
    context->setFillColor(Color::rgb255(255, 255, 255));
    context->fillEllipse(Rect::make(4, 4, 37, 37));
    context->setStrokeColor(color);
    context->setLineWidth(3);
    context->strokeEllipse(Rect::make(5.5, 5.5, 34, 34));
    ui::Path star;
    const double outer = 13 - level;
    for (int i = 0; i < 10; ++i) {
      const double angle = -M_PI / 2 + i * M_PI / 5;
      const double radius = i % 2 == 0 ? outer : outer * 0.45;
      const ui::Point point{22.5 + radius * std::cos(angle), 22.5 + radius * std::sin(angle)};
      if (i == 0) {
        star.moveTo(point);
      } else {
        star.lineTo(point);
      }
    }
    star.close();
    context->setFillColor(color);
    context->fillPath(star);
    // Fewer dots for the rarer titles under the star.
    for (int i = 0; i < 7 - level; ++i) context->fillEllipse(Rect::make(13 + i * 3.5, 35, 2, 2));
    save("rarenum_smallN_" + std::to_string(level), *context);
  }
}

// The eye of a title row: open and blue for the shown title, grey and struck through otherwise.
void eyes() {
  for (bool open : {true, false}) {
    auto context = GraphicsContext::makeImageContext({24, 16}, 2);
    const Color color = open ? Color::rgb255(33, 159, 255) : Color::rgb255(190, 190, 190);
    ui::Path lid;
    lid.moveTo({1, 8});
    lid.curveTo({23, 8}, {6, 0}, {18, 0});
    lid.curveTo({1, 8}, {18, 16}, {6, 16});
    lid.close();
    context->setStrokeColor(color);
    context->setLineWidth(1.6);
    context->strokePath(lid);
    context->setFillColor(color);
    context->fillEllipse(Rect::make(8.5, 4.5, 7, 7));
    if (!open) context->strokeLine({3, 14}, {21, 2});
    save(open ? "yan_03" : "yan_06", *context);
  }
}

// A banner of the statistics: a slanted band in the team's colour with a light stripe.
void banner(const std::string& name, const Color& color) {
  auto context = GraphicsContext::makeImageContext({120, 32}, 2);
  ui::Path band;
  band.moveTo({0, 4});
  band.lineTo({112, 4});
  band.lineTo({120, 16});
  band.lineTo({112, 28});
  band.lineTo({0, 28});
  band.close();
  context->setFillColor(color);
  context->fillPath(band);
  context->setFillColor(Color::rgb255(255, 255, 255, 0.35));
  context->fillRect(Rect::make(0, 8, 100, 2));
  // A laurel for the victory, a broken shield for the defeat: two arcs of dots.
  context->setFillColor(Color::whiteColor());
  for (int i = 0; i < 5; ++i) {
    context->fillEllipse(Rect::make(10 + i * 3.0, 22 - i * 2.5, 3, 3));
    context->fillEllipse(Rect::make(34 - i * 3.0, 22 - i * 2.5, 3, 3));
  }
  save(name, *context);
}

// The team figures' icons: a sword (kills), a skull (deaths), two hands (assists), a coin (gold).
// `suffixes` name the four after the prefix; an empty one is not drawn.
void figureIcons(const std::string& prefix, const Color& color,
                 const std::array<const char*, 4>& suffixes = {"kill", "dead", "assists", "money"}) {
  auto sword = GraphicsContext::makeImageContext({10, 10}, 2);
  sword->setStrokeColor(color);
  sword->setLineWidth(1.6);
  sword->strokeLine({1.5, 8.5}, {8.5, 1.5});
  sword->strokeLine({1, 5.5}, {4.5, 9});
  if (*suffixes[0]) save(prefix + suffixes[0], *sword);
  auto skull = GraphicsContext::makeImageContext({10, 10}, 2);
  skull->setFillColor(color);
  skull->fillEllipse(Rect::make(1, 0.5, 8, 7));
  skull->fillRect(Rect::make(3, 6, 4, 3.5));
  skull->setFillColor(Color::whiteColor());
  skull->fillEllipse(Rect::make(2.5, 3, 2, 2));
  skull->fillEllipse(Rect::make(5.5, 3, 2, 2));
  if (*suffixes[1]) save(prefix + suffixes[1], *skull);
  auto hands = GraphicsContext::makeImageContext({10, 10}, 2);
  hands->setFillColor(color);
  hands->fillPath(ui::Path::roundedRect(Rect::make(0.5, 3, 4, 6.5), 1.5));
  hands->fillPath(ui::Path::roundedRect(Rect::make(5.5, 3, 4, 6.5), 1.5));
  hands->fillEllipse(Rect::make(3, 0, 4, 4));
  if (*suffixes[2]) save(prefix + suffixes[2], *hands);
  auto coin = GraphicsContext::makeImageContext({10, 10}, 2);
  coin->setFillColor(color);
  coin->fillEllipse(Rect::make(0.5, 0.5, 9, 9));
  coin->setFillColor(Color::whiteColor());
  coin->fillRect(Rect::make(4.2, 2.5, 1.6, 5));
  if (*suffixes[3]) save(prefix + suffixes[3], *coin);
}

// The best and worst marks of a player row: a rounded tag with a short word drawn as bars.
void mark(const std::string& name, const Color& color, int bars) {
  auto context = GraphicsContext::makeImageContext({39, 15}, 2);
  context->setFillColor(color);
  context->fillPath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 38, 14), 4));
  context->setFillColor(Color::whiteColor());
  for (int i = 0; i < bars; ++i) context->fillRect(Rect::make(7 + i * 7.0, 4, 4, 7));
  save(name, *context);
}

// The expand button: a chevron down (closed row) or up (open row) in a light circle.
void expandButton(const std::string& name, bool up) {
  auto context = GraphicsContext::makeImageContext({32, 27}, 2);
  context->setFillColor(Color::rgb255(243, 243, 243));
  context->fillEllipse(Rect::make(7, 4.5, 18, 18));
  context->setStrokeColor(Color::rgb255(153, 153, 153));
  context->setLineWidth(1.6);
  const double tip = up ? 10.5 : 16.5;
  const double ends = up ? 16.5 : 10.5;
  context->strokeLine({11, ends}, {16, tip});
  context->strokeLine({16, tip}, {21, ends});
  save(name, *context);
}

// The help button of the top bar: a white question mark in a ring.
void helpButton() {
  auto context = GraphicsContext::makeImageContext({40, 44}, 2);
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(1.6);
  context->strokeEllipse(Rect::make(11, 13, 18, 18));
  ui::Path hook;
  hook.moveTo({16.5, 19});
  hook.curveTo({20, 24}, {16.5, 15}, {24, 16});
  context->strokePath(hook);
  context->setFillColor(Color::whiteColor());
  context->fillEllipse(Rect::make(19, 26, 2, 2));
  save("Help", *context);
}

// The empty item slot: a grey square with a darker frame, as a JPEG as the rows name it.
void emptySlot() {
  auto context = GraphicsContext::makeImageContext({18, 18}, 2);
  context->setFillColor(Color::rgb255(210, 210, 210));
  context->fillRect(Rect::make(0, 0, 18, 18));
  context->setStrokeColor(Color::rgb255(180, 180, 180));
  context->setLineWidth(1);
  context->strokeRect(Rect::make(0.5, 0.5, 17, 17));
  const std::string bytes = context->makeImage()->jpegData(0.85);
  std::ofstream out(folder / "pHeadimage@2x.jpg", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("pHeadimage@2x.jpg (%zu bytes)\n", bytes.size());
}

// The backgrounds of a ranking line: a rounded card, white for other characters, a light blue
// with a blue edge for the ranked one's own line, a shade darker when touched.
void rankingCard(const std::string& name, const Color& fill, const Color& edge) {
  auto context = GraphicsContext::makeImageContext({290, 60}, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 290, 60), 4));
  context->setStrokeColor(edge);
  context->setLineWidth(1);
  context->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 289, 59), 4));
  save(name, *context);
}

// The record page's help button: a book with a question mark, white, brighter when touched.
void introductionButton(const std::string& name, double alpha) {
  auto context = GraphicsContext::makeImageContext({44, 44}, 2);
  context->setStrokeColor(Color::rgb255(255, 255, 255, alpha));
  context->setLineWidth(1.6);
  context->strokePath(ui::Path::roundedRect(Rect::make(13, 12, 18, 20), 2));
  context->strokeLine({17, 17}, {27, 17});
  context->strokeLine({17, 22}, {27, 22});
  context->strokeLine({17, 27}, {23, 27});
  save(name, *context);
}

// The chart rows' help button: a blue question mark in a light ring.
void chartHelpButton() {
  auto context = GraphicsContext::makeImageContext({24, 24}, 2);
  const Color blue = Color::rgb255(106, 162, 221);
  context->setStrokeColor(blue);
  context->setLineWidth(1.4);
  context->strokeEllipse(Rect::make(4, 4, 16, 16));
  ui::Path hook;
  hook.moveTo({9.5, 10});
  hook.curveTo({12, 14.5}, {9.5, 6.5}, {15.5, 7.5});
  context->strokePath(hook);
  context->setFillColor(blue);
  context->fillEllipse(Rect::make(11, 15.5, 2, 2));
  save("wenhao", *context);
}

// The pointer over a hero column: a small triangle pointing down.
void pointer(const std::string& name, const Color& color) {
  auto context = GraphicsContext::makeImageContext({6, 3}, 2);
  ui::Path triangle;
  triangle.moveTo({0, 0});
  triangle.lineTo({6, 0});
  triangle.lineTo({3, 3});
  triangle.close();
  context->setFillColor(color);
  context->fillPath(triangle);
  save(name, *context);
}

// The hero columns' empty look: three grey bars of which the last is broken off.
void noChartData() {
  auto context = GraphicsContext::makeImageContext({146, 129}, 2);
  context->setFillColor(Color::rgb255(232, 232, 232));
  context->fillRect(Rect::make(20, 118, 106, 3));
  context->fillPath(ui::Path::roundedRect(Rect::make(30, 60, 20, 58), 3));
  context->fillPath(ui::Path::roundedRect(Rect::make(63, 30, 20, 88), 3));
  context->fillPath(ui::Path::roundedRect(Rect::make(96, 90, 20, 28), 3));
  context->setStrokeColor(Color::rgb255(200, 200, 200));
  context->setLineWidth(2);
  context->strokeLine({96, 84}, {104, 78});
  context->strokeLine({104, 78}, {110, 84});
  context->strokeLine({110, 84}, {116, 76});
  save("chart_nodata", *context);
}

// A best-or-worst mark of a match row: a round seal in the mark's colour with a few bars.
void seal(const std::string& name, const Color& color, int bars) {
  auto context = GraphicsContext::makeImageContext({39.5, 39.5}, 2);
  context->setStrokeColor(color);
  context->setLineWidth(2);
  context->strokeEllipse(Rect::make(6, 6, 27.5, 27.5));
  context->setFillColor(color);
  for (int i = 0; i < bars; ++i) context->fillRect(Rect::make(13 + i * 5.0, 16, 3, 8));
  save(name, *context);
}

// The result strip of a match: a band in the result's colour with a notch at its end.
void resultStrip(const std::string& name, const Color& color) {
  auto context = GraphicsContext::makeImageContext({100, 20}, 2);
  ui::Path band;
  band.moveTo({0, 0});
  band.lineTo({100, 0});
  band.lineTo({92, 10});
  band.lineTo({100, 20});
  band.lineTo({0, 20});
  band.close();
  context->setFillColor(color);
  context->fillPath(band);
  save(name, *context);
}

// The entry row's icons: a magnifier over lines (keyword query) and an eye (the current match).
void entryIcons() {
  const Color blue = Color::rgb255(0, 188, 251);
  auto query = GraphicsContext::makeImageContext({32, 32}, 2);
  query->setStrokeColor(blue);
  query->setLineWidth(2.4);
  query->strokeEllipse(Rect::make(5, 5, 16, 16));
  query->strokeLine({18.5, 18.5}, {27, 27});
  save("关键词", *query);
  auto peek = GraphicsContext::makeImageContext({32, 32}, 2);
  const Color orange = Color::rgb255(250, 160, 40);
  ui::Path lid;
  lid.moveTo({2, 16});
  lid.curveTo({30, 16}, {9, 5}, {23, 5});
  lid.curveTo({2, 16}, {23, 27}, {9, 27});
  lid.close();
  peek->setStrokeColor(orange);
  peek->setLineWidth(2.2);
  peek->strokePath(lid);
  peek->setFillColor(orange);
  peek->fillEllipse(Rect::make(11.5, 11.5, 9, 9));
  save("偷看战绩", *peek);
}

void saveJpeg2x(const std::string& name, GraphicsContext& context) {
  const std::string bytes = context.makeImage()->jpegData(0.85);
  std::ofstream out(folder / (name + "@2x.jpg"), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s@2x.jpg (%zu bytes)\n", name.c_str(), bytes.size());
}

// The title cards: the dark left panel, the game mark, the loading frames, the placeholder of the
// large picture, the how-to-obtain panel's back and close mark, and the top bar's buttons.
void titleCardPictures() {
  auto left = GraphicsContext::makeImageContext({384, 320}, 2);
  for (int i = 0; i < 32; ++i) {
    left->setFillColor(Color::rgb255(16, 28 + i, 48 + i, 0.92));
    left->fillRect(Rect::make(0, i * 10.0, 384, 10));
  }
  left->setFillColor(Color::rgb255(255, 255, 255, 0.08));
  left->fillRect(Rect::make(380, 0, 4, 320));
  save("left_bg", *left);

  auto game = GraphicsContext::makeImageContext({140, 70}, 2);
  ui::Path shield;
  shield.moveTo({50, 8});
  shield.lineTo({90, 8});
  shield.lineTo({90, 40});
  shield.lineTo({70, 62});
  shield.lineTo({50, 40});
  shield.close();
  game->setFillColor(Color::rgb255(200, 160, 60));
  game->fillPath(shield);
  game->setStrokeColor(Color::whiteColor());
  game->setLineWidth(2);
  game->strokeLine({60, 22}, {80, 22});
  game->strokeLine({70, 16}, {70, 46});
  save("game_icon", *game);

  for (int frame = 1; frame <= 7; ++frame) {
    auto load = GraphicsContext::makeImageContext({45, 45}, 2);
    for (int dot = 0; dot < 7; ++dot) {
      const double angle = -M_PI / 2 + (dot + frame) * 2 * M_PI / 7;
      const double alpha = 0.2 + 0.8 * dot / 6.0;
      load->setFillColor(Color::rgb255(255, 255, 255, alpha));
      load->fillEllipse(Rect::make(22.5 + 15 * std::cos(angle) - 3, 22.5 + 15 * std::sin(angle) - 3, 6, 6));
    }
    save("load_" + std::to_string(frame), *load);
  }

  auto placeholder = GraphicsContext::makeImageContext({400, 225.5}, 2);
  placeholder->setFillColor(Color::rgb255(40, 52, 72));
  placeholder->fillRect(Rect::make(0, 0, 400, 225.5));
  placeholder->setFillColor(Color::rgb255(60, 76, 100));
  for (int i = 0; i < 6; ++i) placeholder->fillEllipse(Rect::make(230 + i * 25.0, 60 + (i % 2) * 30.0, 40, 40));
  saveJpeg2x("title_bg_default", *placeholder);

  auto alter = GraphicsContext::makeImageContext({300, 180}, 2);
  alter->setFillColor(Color::rgb255(20, 30, 45, 0.92));
  alter->fillPath(ui::Path::roundedRect(Rect::make(0, 0, 300, 180), 6));
  alter->setStrokeColor(Color::rgb255(35, 193, 238));
  alter->setLineWidth(1);
  alter->strokePath(ui::Path::roundedRect(Rect::make(0.5, 0.5, 299, 179), 6));
  save("alter_bg", *alter);

  auto close = GraphicsContext::makeImageContext({30, 30}, 2);
  close->setFillColor(Color::rgb255(35, 193, 238));
  close->fillEllipse(Rect::make(3, 3, 24, 24));
  close->setStrokeColor(Color::whiteColor());
  close->setLineWidth(2);
  close->strokeLine({10, 10}, {20, 20});
  close->strokeLine({20, 10}, {10, 20});
  save("close_normal", *close);

  for (bool touched : {false, true}) {
    auto share = GraphicsContext::makeImageContext({50, 44}, 2);
    share->setStrokeColor(Color::rgb255(255, 255, 255, touched ? 0.6 : 1));
    share->setLineWidth(1.6);
    share->strokePath(ui::Path::roundedRect(Rect::make(16, 18, 18, 14), 2));
    share->strokeLine({25, 10}, {25, 25});
    share->strokeLine({21, 14}, {25, 10});
    share->strokeLine({25, 10}, {29, 14});
    save(touched ? "share_touxian_click" : "share_touxian_normal", *share);
  }
  auto back = GraphicsContext::makeImageContext({50, 44}, 2);
  back->setStrokeColor(Color::whiteColor());
  back->setLineWidth(2);
  back->strokeLine({24, 14}, {16, 22});
  back->strokeLine({16, 22}, {24, 30});
  save("back", *back);
}

// The strategy row's video marks: a play button and a small camera.
void videoMarks() {
  auto play = GraphicsContext::makeImageContext({20, 20}, 2);
  play->setFillColor(Color::rgb255(0, 0, 0, 0.4));
  play->fillEllipse(Rect::make(0.5, 0.5, 19, 19));
  ui::Path triangle;
  triangle.moveTo({8, 5.5});
  triangle.lineTo({14.5, 10});
  triangle.lineTo({8, 14.5});
  triangle.close();
  play->setFillColor(Color::whiteColor());
  play->fillPath(triangle);
  save("playbtn", *play);
  auto camera = GraphicsContext::makeImageContext({14, 9}, 2);
  camera->setFillColor(Color::whiteColor());
  camera->fillPath(ui::Path::roundedRect(Rect::make(0, 0.5, 9.5, 8), 1.5));
  ui::Path lens;
  lens.moveTo({10, 4.5});
  lens.lineTo({14, 1.5});
  lens.lineTo({14, 7.5});
  lens.close();
  camera->fillPath(lens);
  save("vidicon", *camera);
}


}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  rarityBadges();
  eyes();
  banner("lol_battle_victory", Color::rgb255(137, 199, 138));
  banner("lol_battle_defeat", Color::rgb255(190, 190, 190));
  figureIcons("lol_allteam_", Color::rgb255(137, 199, 138));
  figureIcons("lol_all_loseteam_", Color::rgb255(178, 178, 178));
  mark("carry", Color::rgb255(240, 150, 40), 3);
  mark("win1", Color::rgb255(137, 199, 138), 2);
  mark("gun", Color::rgb255(120, 160, 220), 2);
  mark("entrap", Color::rgb255(220, 80, 70), 2);
  expandButton("open3_03", false);
  expandButton("upbtne3_03", true);
  helpButton();
  emptySlot();
  // The ranked character's own line (and the card of a character to bind or report): the whole
  // card, as wide as the other lines, in a light blue.
  rankingCard("me_normal", Color::rgb255(240, 248, 255), Color::rgb255(120, 190, 245));
  rankingCard("me_click", Color::rgb255(214, 236, 252), Color::rgb255(33, 159, 255));
  rankingCard("other_normal", Color::whiteColor(), Color::rgb255(226, 226, 226));
  rankingCard("other_click", Color::rgb255(236, 236, 236), Color::rgb255(210, 210, 210));
  rankingCard("other_normal1", Color::whiteColor(), Color::rgb255(226, 226, 226));
  rankingCard("other_click1", Color::rgb255(236, 236, 236), Color::rgb255(210, 210, 210));
  introductionButton("introduction_a1", 1.0);
  introductionButton("introduction_b1", 0.6);
  chartHelpButton();
  pointer("triangle", Color::rgb255(171, 198, 224));
  pointer("triangle2", Color::rgb255(138, 198, 138));
  noChartData();
  seal("nupen_carry", Color::rgb255(240, 150, 40), 3);
  seal("nupen_tangqiang", Color::rgb255(120, 160, 220), 2);
  seal("nupen_tangying", Color::rgb255(137, 199, 138), 2);
  seal("nupen_kenghuo", Color::rgb255(220, 80, 70), 3);
  figureIcons("record_icon", Color::rgb255(153, 153, 153), {"1", "2", "3", ""});
  resultStrip("m_victory", Color::rgb255(137, 199, 138));
  resultStrip("m_failurem", Color::rgb255(190, 190, 190));
  entryIcons();
  titleCardPictures();
  videoMarks();
  return 0;
}
