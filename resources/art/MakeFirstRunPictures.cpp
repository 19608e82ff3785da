// Draws the pictures of the first-run screens, the game choosers, the activity pop-up and the
// game introduction page into the resources folder: the introduction pages for each screen
// family, the contacts screenshots, the battle-record tag icons and button, the channels guide
// and the small buttons. Everything is drawn here from shapes and text.
//
//   zorvi_make_first_run_pictures <resources folder>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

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
using ui::Size;

// Set once by main before the first drawing call and read only by save. The folder has to exist
// already, because opening a file for writing does not create folders. Each picture gets a context
// of its own, is painted from back to front and is then encoded and written by save, so the
// drawing functions can run in any order once this is set.
fs::path folder;

// The name is the complete file name, with the scale mark and the extension. The encoding follows
// the flag alone and the name is not looked at, so the caller has to keep the two in agreement:
// the introduction pages pass true with .jpg, all other pictures false with .png.
void save(const std::string& name, const ui::Image& image, bool jpeg) {
  const std::string bytes = jpeg ? image.jpegData(0.9) : image.pngData();
  // Binary mode keeps the bytes from being altered as line endings on platforms that do so, and
  // truncation replaces the picture of an earlier run completely.
  std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("%s (%zu bytes)\n", name.c_str(), bytes.size());
}

// Draws centred, wrapping text. Nothing is measured here, so the caller chooses a rectangle that
// puts the words at the right height; roundedButton, for example, estimates it from the font size.
void text(GraphicsContext& context, const std::string& words, const Rect& rect, double size, Color color,
          bool bold = false) {
  context.drawText(words, rect, bold ? ui::Font::boldSystemFont(size) : ui::Font::systemFont(size), color,
                   ui::LineBreakMode::WordWrap, ui::TextAlignment::Center);
}

// One introduction page: a gradient sky, a large emblem of the page's theme and two lines.
struct Page {
  // The gradient runs from top down to bottom. The title is drawn in bold at 26 points and the
  // line under it at 15.
  Color top;
  Color bottom;
  const char* title;
  const char* line;
};

// The position in this list is the page number used everywhere else: it picks the emblem, and one
// more than it goes into the file name. Reordering the rows therefore pairs the texts with other
// emblems. The loop in introductionPages counts to six, and the last row, the pale one, gets
// special treatment there.
const Page kPages[] = {
    {Color::rgb255(36, 39, 86), Color::rgb255(18, 120, 170), "找到一起玩的人", "同服同区 组队开黑"},
    {Color::rgb255(60, 24, 90), Color::rgb255(200, 70, 120), "战绩一目了然", "每一局的表现都有公正评价"},
    {Color::rgb255(14, 70, 60), Color::rgb255(40, 170, 120), "频道里聊个够", "攻略 新闻 吐槽 都在这里"},
    {Color::rgb255(90, 40, 10), Color::rgb255(230, 140, 40), "组队更简单", "发起队伍 等人加入"},
    {Color::rgb255(20, 40, 100), Color::rgb255(90, 110, 220), "消息随时收", "好友 群组 队伍 一个不漏"},
    {Color::rgb255(245, 248, 250), Color::rgb255(210, 228, 240), "Zorvi", "游戏玩家的社交圈"},
};

// Draws a ring and, inside it, the sign for the page. All offsets and sizes are fractions of the
// radius measured from the centre, so one drawing serves all screen families. Stroke and fill are
// both set to the ink because some signs are filled and others outlined.
void emblem(GraphicsContext& context, int page, Point centre, double radius, Color ink) {
  context.setStrokeColor(ink);
  context.setFillColor(ink);
  context.setLineWidth(radius / 10);
  context.strokeEllipse(Rect::make(centre.x - radius, centre.y - radius, radius * 2, radius * 2));
  switch (page) {
    case 0:  // two figures side by side
      // With a radius of 100 the bodies cover -60 to -10 and 10 to 60 across, which leaves a gap
      // of 20 between the figures. Each head is centred over its body.
      for (double dx : {-0.35, 0.35}) {
        context.fillEllipse(Rect::make(centre.x + dx * radius - radius * 0.18, centre.y - radius * 0.45,
                                       radius * 0.36, radius * 0.36));
        context.fillPath(ui::Path::roundedRect(Rect::make(centre.x + dx * radius - radius * 0.25, centre.y - radius * 0.02,
                                                          radius * 0.5, radius * 0.5),
                                               radius * 0.15));
      }
      break;
    case 1: {  // a rising bar chart
      for (int i = 0; i < 4; ++i) {
        // The heights are 0.25, 0.45, 0.65 and 0.85 of the radius. As y grows downwards,
        // subtracting the height from the common base line makes the bars stand on it. They span
        // -0.55 to 0.55 of the radius, so the chart is centred.
        const double height = radius * (0.25 + 0.2 * i);
        context.fillRect(Rect::make(centre.x - radius * 0.55 + i * radius * 0.3, centre.y + radius * 0.45 - height,
                                    radius * 0.2, height));
      }
      break;
    }
    case 2: {  // a speech bubble
      context.fillPath(ui::Path::roundedRect(
          Rect::make(centre.x - radius * 0.55, centre.y - radius * 0.4, radius * 1.1, radius * 0.7), radius * 0.2));
      ui::Path tail;
      // The tail starts at 0.28 while the bubble's body ends at 0.3, and this small overlap hides
      // the seam.
      tail.moveTo({centre.x - radius * 0.2, centre.y + radius * 0.28});
      tail.lineTo({centre.x - radius * 0.35, centre.y + radius * 0.55});
      tail.lineTo({centre.x + radius * 0.05, centre.y + radius * 0.28});
      tail.close();
      context.fillPath(tail);
      break;
    }
    case 3: {  // a flag
      context.fillRect(Rect::make(centre.x - radius * 0.4, centre.y - radius * 0.5, radius * 0.08, radius));
      ui::Path flag;
      // The cloth begins at -0.32, exactly the right edge of the pole, which starts at -0.4 and is
      // 0.08 wide.
      flag.moveTo({centre.x - radius * 0.32, centre.y - radius * 0.5});
      flag.lineTo({centre.x + radius * 0.45, centre.y - radius * 0.3});
      flag.lineTo({centre.x - radius * 0.32, centre.y - radius * 0.08});
      flag.close();
      context.fillPath(flag);
      break;
    }
    case 4: {  // an envelope
      const Rect box = Rect::make(centre.x - radius * 0.5, centre.y - radius * 0.32, radius, radius * 0.64);
      // The envelope is outlined, not filled, because the flap's two lines have the same ink and
      // would vanish on a filled box.
      context.strokeRect(box);
      context.strokeLine({box.x(), box.y()}, {centre.x, centre.y + radius * 0.05});
      context.strokeLine({box.maxX(), box.y()}, {centre.x, centre.y + radius * 0.05});
      break;
    }
    // Page 5 ends up here, as would any number without a case of its own.
    default:  // a star
      ui::Path star;
      for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, start straight above the centre. Even ones lie at 0.6 of
        // the radius and odd ones at 0.25, so corner 0 is the top point and corner 5 the inner
        // notch straight below the centre.
        const double angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const double r = i % 2 == 0 ? radius * 0.6 : radius * 0.25;
        const Point at{centre.x + r * std::cos(angle), centre.y + r * std::sin(angle)};
        if (i == 0) {
          star.moveTo(at);
        } else {
          star.lineTo(at);
        }
      }
      star.close();
      context.fillPath(star);
  }
}

// Makes 24 pages, six for each of the four screen sizes. Positions are mostly fractions of the
// screen, while the font sizes and the heights of the text boxes stay fixed.
void introductionPages() {
  struct Family {
    const char* name;
    Size points;
  };
  for (const Family& family : {Family{"4", {320, 480}}, Family{"5", {320, 568}}, Family{"6", {375, 667}},
                               Family{"6p", {414, 736}}}) {
    for (int page = 0; page < 6; ++page) {
      const Size size = family.points;
      auto context = GraphicsContext::makeImageContext(size, 2, true);
      const Page& look = kPages[page];
      context->drawLinearGradient({look.top, look.bottom}, {}, {0, 0}, {0, size.height});
      // Only the last page has a pale sky, so white ink would be hard to see there and a blue one
      // is used.
      const bool light = page == 5;
      const Color ink = light ? Color::rgb255(1, 145, 192) : Color::whiteColor();
      // On the 320 by 480 screen the emblem has its centre at (160, 172.8) and a radius of 70.4.
      // The ring then ends near y 247, clear of the title at 278.4.
      emblem(*context, page, {size.width / 2, size.height * 0.36}, size.width * 0.22, ink);
      text(*context, look.title, Rect::make(0, size.height * 0.58, size.width, 40), 26, ink, true);
      text(*context, look.line, Rect::make(0, size.height * 0.58 + 44, size.width, 30), 15,
           light ? Color::rgb255(110, 110, 110) : Color::white(1, 0.85));
      if (light) {  // the bar of the two buttons sits on a white strip
        context->setFillColor(Color::whiteColor());
        context->fillRect(Rect::make(0, size.height - 55, size.width, 55));
      }
      save(std::string("introduce_") + family.name + std::to_string(page + 1) + "@2x.jpg", *context->makeImage(), true);
    }
  }
}

// A phone settings screen in miniature, with the step's row picked out.
void screenshots() {
  // The first index is the step and the second the row on that step's screen.
  const char* rows[4][4] = {{"设置", "通用", "显示与亮度", "隐私"},
                            {"设置", "隐私", "定位服务", "通讯录"},
                            {"隐私", "定位服务", "通讯录", "照片"},
                            {"通讯录", "Zorvi", "消息", "邮件"}};
  // The highlighted row of each step, counted from 0. These numbers depend on the order of the
  // rows above and have to follow when the rows move.
  const int picked[4] = {0, 3, 2, 1};
  const Size size{189, 94};
  for (int step = 0; step < 4; ++step) {
    auto context = GraphicsContext::makeImageContext(size, 2, true);
    context->setFillColor(Color::rgb255(239, 239, 244));
    context->fillRect(Rect::make(0, 0, size.width, size.height));
    for (int row = 0; row < 4; ++row) {
      // Rows are 21.5 apart and 19 high, which leaves 2.5 of background between them. The fourth
      // ends at 89.5, inside the height of 94.
      const Rect line = Rect::make(8, 6 + row * 21.5, size.width - 16, 19);
      context->setFillColor(row == picked[step] ? Color::rgb255(210, 232, 255) : Color::whiteColor());
      context->fillRect(line);
      // The text box stops 42 points before the row's right end, so a long label is shortened
      // before it reaches the switch or the arrow.
      context->drawText(rows[step][row], Rect::make(line.x() + 8, line.y() + 3, line.size.width - 50, 14),
                        ui::Font::systemFont(10), Color::rgb255(51, 51, 51), ui::LineBreakMode::TruncateTail,
                        ui::TextAlignment::Left);
      // This test names the row by number and has to stay in line with the last entry of picked.
      // The other rows get a small arrow instead.
      if (step == 3 && row == 1) {  // the switch turned on
        context->setFillColor(Color::rgb255(76, 217, 100));
        context->fillPath(ui::Path::roundedRect(Rect::make(line.maxX() - 30, line.y() + 3, 24, 13), 6.5));
        context->setFillColor(Color::whiteColor());
        // The knob sits 1 point from the right end of its track, which is what makes the switch
        // read as on.
        context->fillEllipse(Rect::make(line.maxX() - 18, line.y() + 4, 11, 11));
      } else {
        context->setStrokeColor(Color::rgb255(199, 199, 204));
        context->setLineWidth(1.2);
        context->strokeLine({line.maxX() - 12, line.y() + 6}, {line.maxX() - 8, line.y() + 9.5});
        context->strokeLine({line.maxX() - 8, line.y() + 9.5}, {line.maxX() - 12, line.y() + 13});
      }
    }
    save("screenshot" + std::to_string(step + 1) + "@2x.png", *context->makeImage(), false);
  }
}

void tagIcons() {
  struct Tag {
    const char* name;
    const char* mark;
    Color colour;
  };
  for (const Tag& tag : {Tag{"record_carry", "C", Color::rgb255(240, 170, 30)},
                         Tag{"record_tangqiang", "枪", Color::rgb255(120, 130, 150)},
                         Tag{"record_tangying", "赢", Color::rgb255(60, 180, 110)},
                         Tag{"record_kenghuo", "坑", Color::rgb255(220, 70, 60)}}) {
    auto context = GraphicsContext::makeImageContext({34, 34}, 2);
    context->setFillColor(tag.colour);
    context->fillEllipse(Rect::make(1, 1, 32, 32));
    // The text box is 20 high and starts at 7, so equal space remains above and below it on the
    // 34-point canvas.
    text(*context, tag.mark, Rect::make(0, 7, 34, 20), 15, Color::whiteColor(), true);
    save(std::string(tag.name) + "@2x.png", *context->makeImage(), false);
  }
}

// Draws a pill with a bold white title; the radius of half the height rounds the ends completely.
// The name comes without an ending, which is added on saving.
void roundedButton(const std::string& name, Size size, Color fill, const std::string& title, double fontSize) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->setFillColor(fill);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, size.width, size.height), size.height / 2));
  // The title's height is taken as 1.3 times the font size, not measured. For c_btn that gives
  // (39.5 - 20.8) / 2, so the text starts at 9.35. The box is slightly taller than the estimate.
  text(*context, title, Rect::make(0, (size.height - fontSize * 1.3) / 2, size.width, fontSize * 1.4), fontSize,
       Color::whiteColor(), true);
  save(name + "@2x.png", *context->makeImage(), false);
}

// Draws the same card design at three sizes. Most positions are fractions of the picture, while
// the corner radii and a few margins stay fixed.
void channelGuides() {
  struct Guide {
    const char* name;
    Size size;
  };
  for (const Guide& guide : {Guide{"guide_channel_001", {240, 300}}, Guide{"guide_channel_002", {334, 482}},
                             Guide{"guide_channel_003", {357, 519}}}) {
    const Size size = guide.size;
    auto context = GraphicsContext::makeImageContext(size, 2);
    context->setFillColor(Color::rgb255(33, 159, 255));
    context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, size.width, size.height), 12));
    // Three channel cards.
    for (int i = 0; i < 3; ++i) {
      // The cards start at 0.1, 0.24 and 0.38 of the height and are 0.1 high. In the 300-point
      // picture the last one ends at 144, above the title at 168.
      const Rect card = Rect::make(size.width * 0.12, size.height * (0.1 + i * 0.14), size.width * 0.76, size.height * 0.1);
      context->setFillColor(Color::white(1, 0.9));
      context->fillPath(ui::Path::roundedRect(card, 6));
      context->setFillColor(Color::rgb255(33, 159, 255, 0.6));
      // A disc of 0.6 of the card's height, set 0.2 down, is centred in the card.
      context->fillEllipse(Rect::make(card.x() + 8, card.y() + card.size.height * 0.2, card.size.height * 0.6,
                                      card.size.height * 0.6));
    }
    // Both font sizes follow the width, so the words take up about the same share of each picture.
    // At a width of 240 the title is about 17 points and the line below starts 24 points further
    // down.
    text(*context, "订阅喜欢的频道", Rect::make(0, size.height * 0.56, size.width, 30), size.width / 14,
         Color::whiteColor(), true);
    text(*context, "攻略、新闻和玩家的故事都在这里", Rect::make(10, size.height * 0.56 + size.width / 10, size.width - 20, 40),
         size.width / 22, Color::white(1, 0.9));
    save(std::string(guide.name) + "@2x.png", *context->makeImage(), false);
  }
}

void smallButtons() {
  roundedButton("c_btn", {300, 39.5}, Color::rgb255(1, 145, 192), "我知道了", 16);
  roundedButton("activity_button", {250, 45}, Color::rgb255(255, 120, 40), "立即参加", 18);
  // The clear fill paints no visible pill, so this picture shows the white title alone.
  roundedButton("finish_btn_icon_normal", {65, 44}, Color::clear(), "完成", 16);
  // The pressed state differs only in the grey level of the disc, 0.8 instead of 1.
  for (const auto& [name, fill] : {std::pair{"activity_close_normal", Color::white(1, 0.95)},
                                   std::pair{"activity_close_click", Color::white(0.8, 0.95)}}) {
    auto context = GraphicsContext::makeImageContext({36, 36}, 2);
    context->setFillColor(fill);
    context->fillEllipse(Rect::make(1, 1, 34, 34));
    context->setStrokeColor(Color::rgb255(102, 102, 102));
    context->setLineWidth(2.5);
    // Both strokes of the cross pass through (18, 18), the middle of the disc.
    context->strokeLine({12, 12}, {24, 24});
    context->strokeLine({24, 12}, {12, 24});
    save(std::string(name) + "@2x.png", *context->makeImage(), false);
  }
  auto arrow = GraphicsContext::makeImageContext({18, 18}, 2);
  arrow->setStrokeColor(Color::rgb255(199, 199, 204));
  arrow->setLineWidth(2);
  arrow->strokeLine({6, 3}, {12, 9});
  arrow->strokeLine({12, 9}, {6, 15});
  save("touxiang_14@2x.png", *arrow->makeImage(), false);
}

}  // namespace

// Returns 2 before drawing when there is not exactly one argument.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  folder = argv[1];
  introductionPages();
  screenshots();
  tagIcons();
  channelGuides();
  smallButtons();
  return 0;
}
