// Draws the pictures of the discover screens into the resources folder: the four check-in moods
// (panel, pressed and row forms), the check-in and wander buttons, the city picker's header,
// the small placeholder, the game-console mark of the playing-now rows, the nearby list's
// top-bar button, the same-realm edit button and its first-use cover, the download button, the
// add-friends menu's icons, the address book's add and invite buttons and contact icon, and the
// hobby grid's ticks, shade, title and tile background.
// Everything is drawn here from shapes and text.
//
//   zorvi_make_discover_pictures <resources folder>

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
using ui::Rect;

std::filesystem::path discoverArtFolder;

void discoverArtSave(const std::string& name, GraphicsContext& context) {
  art::savePng2x(discoverArtFolder, name, *context.makeImage());
}

// Text centred in the rectangle.
void discoverArtText(GraphicsContext& context, const std::string& text, const Rect& box, double size, Color color) {
  ui::TextLayout layout(text, ui::Font::boldSystemFont(size));
  layout.setTextColor(color);
  layout.setWidth(box.width());
  layout.setAlignment(ui::TextAlignment::Center);
  const ui::Size measured = ui::TextLayout::measure(text, ui::Font::boldSystemFont(size));
  context.drawTextLayout(layout, {box.x(), box.y() + (box.height() - measured.height) / 2});
}

// A mood: a round face of the colour with its character; pressed darker, the row form smaller
// on a soft ring.
void discoverArtMood(const std::string& name, const std::string& glyph, Color color, double shade, bool ring) {
  auto context = GraphicsContext::makeImageContext({60, 60}, 2);
  if (ring) {
    context->setFillColor(Color::rgb(color.red, color.green, color.blue, 0.18));
    context->fillEllipse(Rect::make(2, 2, 56, 56));
    context->setFillColor(Color::rgb(color.red * shade, color.green * shade, color.blue * shade));
    context->fillEllipse(Rect::make(12, 12, 36, 36));
    discoverArtText(*context, glyph, Rect::make(12, 12, 36, 36), 16, Color::whiteColor());
  } else {
    context->setFillColor(Color::rgb(color.red * shade, color.green * shade, color.blue * shade));
    context->fillEllipse(Rect::make(2, 2, 56, 56));
    discoverArtText(*context, glyph, Rect::make(2, 2, 56, 56), 22, Color::whiteColor());
  }
  discoverArtSave(name, *context);
}

void discoverArtPlain(const std::string& name, ui::Size size, Color fill, const std::string& text, double textSize,
                      Color textColor, double radius) {
  auto context = GraphicsContext::makeImageContext(size, 2);
  context->clipToRoundedRect(Rect::make(0, 0, size.width, size.height), radius);
  context->setFillColor(fill);
  context->fillRect(Rect::make(0, 0, size.width, size.height));
  if (!text.empty()) discoverArtText(*context, text, Rect::make(0, 0, size.width, size.height), textSize, textColor);
  discoverArtSave(name, *context);
}

// The city picker's header: a dusk sky over a skyline, with the hint to pick at random.
void discoverArtCityTop() {
  auto context = GraphicsContext::makeImageContext({320, 200}, 2);
  context->drawLinearGradient({Color::rgb255(54, 94, 170), Color::rgb255(240, 150, 110)}, {0, 1}, {0, 0}, {0, 200});
  context->setFillColor(Color::rgb255(40, 48, 72));
  const double heights[] = {60, 95, 70, 120, 80, 105, 65, 90, 75, 110, 85};
  for (int i = 0; i < 11; ++i) context->fillRect(Rect::make(i * 30.0, 200 - heights[i], 26, heights[i]));
  discoverArtText(*context, "点我随机选一个城市", Rect::make(0, 30, 320, 30), 16, Color::whiteColor());
  // A photo-like header, kept as JPEG under the name the screen asks for.
  const std::string bytes = context->makeImage()->jpegData(0.85);
  std::ofstream out(discoverArtFolder / "city_top@2x.jpg", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("city_top@2x.jpg (%zu bytes)\n", bytes.size());
}

// The guild members' header: a banner on a castle wall at dusk.
void discoverArtGuildTop() {
  auto context = GraphicsContext::makeImageContext({320, 176}, 2);
  context->drawLinearGradient({Color::rgb255(38, 50, 92), Color::rgb255(120, 84, 140)}, {0, 1}, {0, 0}, {0, 176});
  context->setFillColor(Color::rgb255(28, 32, 52));
  for (int i = 0; i < 16; ++i) context->fillRect(Rect::make(i * 20.0, i % 2 == 0 ? 120 : 128, 20, 56));
  context->setFillColor(Color::rgb255(200, 60, 60));
  ui::Path banner;
  banner.moveTo({140, 28});
  banner.lineTo({180, 28});
  banner.lineTo({180, 96});
  banner.lineTo({160, 84});
  banner.lineTo({140, 96});
  banner.close();
  context->fillPath(banner);
  context->setFillColor(Color::rgb255(250, 210, 90));
  context->fillEllipse(Rect::make(150, 40, 20, 20));
  discoverArtText(*context, "公会成员", Rect::make(0, 136, 320, 30), 17, Color::whiteColor());
  const std::string bytes = context->makeImage()->jpegData(0.85);
  std::ofstream out(discoverArtFolder / "guildTop@2x.jpg", std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  std::printf("guildTop@2x.jpg (%zu bytes)\n", bytes.size());
}

// The mark of a character nobody has bound: a grey ring with a question mark.
void discoverArtUnbound() {
  auto context = GraphicsContext::makeImageContext({13, 13}, 2);
  context->setFillColor(Color::rgb255(189, 189, 189));
  context->fillEllipse(Rect::make(0, 0, 13, 13));
  discoverArtText(*context, "?", Rect::make(0, 0, 13, 13), 10, Color::whiteColor());
  discoverArtSave("weibangding", *context);
}

}  // namespace

// A round icon of the colour with its character.
void discoverArtIcon(const std::string& name, const std::string& glyph, Color color, double size) {
  auto context = GraphicsContext::makeImageContext({size, size}, 2);
  context->setFillColor(color);
  context->fillEllipse(Rect::make(0, 0, size, size));
  discoverArtText(*context, glyph, Rect::make(0, 0, size, size), size * 0.55, Color::whiteColor());
  discoverArtSave(name, *context);
}

// A tick in a circle: filled blue when chosen, a white ring when not.
void discoverArtTick(const std::string& name, bool chosen) {
  auto context = GraphicsContext::makeImageContext({42, 42}, 2);
  if (chosen) {
    context->setFillColor(Color::rgb255(33, 150, 243));
    context->fillEllipse(Rect::make(11, 11, 20, 20));
  } else {
    context->setFillColor(Color::rgb(0, 0, 0, 0.25));
    context->fillEllipse(Rect::make(11, 11, 20, 20));
  }
  context->setStrokeColor(Color::whiteColor());
  context->setLineWidth(2);
  context->strokeEllipse(Rect::make(11, 11, 20, 20));
  if (chosen) {
    ui::Path tick;
    tick.moveTo({15, 21});
    tick.lineTo({19, 25});
    tick.lineTo({26, 17});
    context->strokePath(tick);
  }
  discoverArtSave(name, *context);
}

void discoverArtFriends() {
  discoverArtIcon("searchByRole", "角", Color::rgb255(255, 152, 0), 24);
  discoverArtIcon("searchByPhone", "通", Color::rgb255(76, 175, 80), 24);
  discoverArtIcon("find_group", "群", Color::rgb255(33, 150, 243), 24);
  discoverArtIcon("searchChannel2", "号", Color::rgb255(156, 39, 176), 24);
  discoverArtIcon("addressBookIcon", "人", Color::rgb255(96, 125, 139), 40);
  discoverArtPlain("inv_friend_normal", {47.5, 28}, Color::rgb255(76, 175, 80), "邀请", 12, Color::whiteColor(), 4);
  discoverArtPlain("inv_friend_click", {47.5, 28}, Color::rgb255(56, 142, 60), "邀请", 12, Color::whiteColor(), 4);
  discoverArtPlain("add_friend_normal_message", {47.5, 28}, Color::rgb255(33, 150, 243), "添加", 12,
                   Color::whiteColor(), 4);
  discoverArtPlain("add_friend_click_message", {47.5, 28}, Color::rgb255(25, 118, 210), "添加", 12,
                   Color::whiteColor(), 4);
  discoverArtTick("gouSelected", true);
  discoverArtTick("gouNoSelected", false);
  // The tile's shade: dark at the bottom, where the caption stands.
  {
    auto context = GraphicsContext::makeImageContext({90, 90}, 2);
    context->drawLinearGradient({Color::rgb(0, 0, 0, 0), Color::rgb(0, 0, 0, 0.6)}, {0, 1}, {0, 40}, {0, 90});
    discoverArtSave("blackBackView", *context);
  }
  // The tile's background before its picture comes.
  {
    auto context = GraphicsContext::makeImageContext({90, 90}, 2);
    context->drawLinearGradient({Color::rgb255(120, 144, 156), Color::rgb255(69, 90, 100)}, {0, 1}, {0, 0}, {90, 90});
    const std::string bytes = context->makeImage()->jpegData(0.9);
    std::ofstream(discoverArtFolder / "gameChannelBack@2x.jpg", std::ios::binary | std::ios::trunc) << bytes;
  }
  // The grid's title over the tiles.
  {
    auto context = GraphicsContext::makeImageContext({320, 107.5}, 2);
    discoverArtText(*context, "选择你感兴趣的游戏公众号", Rect::make(0, 30, 320, 24), 17, Color::rgb255(60, 60, 60));
    discoverArtText(*context, "订阅后可在消息里看到它们的新内容", Rect::make(0, 60, 320, 20), 12,
                    Color::rgb255(150, 150, 150));
    discoverArtSave("tititititit2", *context);
  }
}

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  discoverArtFolder = argv[1];
  struct Mood {
    const char* panel;
    const char* pressed;
    const char* row;
    const char* rowHighlighted;
    const char* glyph;
    Color color;
  };
  const Mood moods[] = {
      {"fans", "fansC", "fansT", "fansCT-16_05", "粉", Color::rgb255(255, 120, 150)},
      {"bored", "boredC", "boredT", "boredTC", "闷", Color::rgb255(120, 170, 230)},
      {"comfort", "comfortC", "comfortT", "comfortTC", "抱", Color::rgb255(250, 180, 70)},
      {"UnthinkSleep", "UnthinkSleepC", "UnthinkSleepT", "UnthinkSleepTC", "夜", Color::rgb255(130, 110, 200)},
  };
  for (const auto& mood : moods) {
    discoverArtMood(mood.panel, mood.glyph, mood.color, 1, false);
    discoverArtMood(mood.pressed, mood.glyph, mood.color, 0.75, false);
    discoverArtMood(mood.row, mood.glyph, mood.color, 1, true);
    discoverArtMood(mood.rowHighlighted, mood.glyph, mood.color, 0.75, true);
  }
  // The bottom bar's check-in mark (named with its extension, as the screen asks for it).
  {
    auto context = GraphicsContext::makeImageContext({20, 20}, 2);
    context->setStrokeColor(Color::whiteColor());
    context->setLineWidth(2);
    context->strokeEllipse(Rect::make(2, 2, 16, 16));
    ui::Path tick;
    tick.moveTo({6, 10});
    tick.lineTo({9, 13});
    tick.lineTo({14, 7});
    context->strokePath(tick);
    discoverArtSave("daka.png", *context);
    std::filesystem::rename(discoverArtFolder / "daka.png@2x.png", discoverArtFolder / "daka@2x.png");
  }
  // The nearby list's top-bar button: a compass needle.
  {
    auto context = GraphicsContext::makeImageContext({65, 44}, 2);
    context->setStrokeColor(Color::whiteColor());
    context->setLineWidth(1.5);
    context->strokeEllipse(Rect::make(22, 9, 26, 26));
    ui::Path needle;
    needle.moveTo({35, 12});
    needle.lineTo({39, 22});
    needle.lineTo({35, 32});
    needle.lineTo({31, 22});
    needle.close();
    context->setFillColor(Color::whiteColor());
    context->fillPath(needle);
    discoverArtSave("wander", *context);
  }
  // The check-in list's button to the nearby players: a pin.
  {
    auto context = GraphicsContext::makeImageContext({65, 44}, 2);
    context->setFillColor(Color::whiteColor());
    context->fillEllipse(Rect::make(26, 9, 16, 16));
    ui::Path point;
    point.moveTo({27, 20});
    point.lineTo({34, 35});
    point.lineTo({41, 20});
    point.close();
    context->fillPath(point);
    context->setFillColor(Color::rgb255(60, 60, 60));
    context->fillEllipse(Rect::make(31, 14, 6, 6));
    discoverArtSave("team_create_icon_normal2", *context);
  }
  // The same-realm page's edit button: a pencil.
  {
    auto context = GraphicsContext::makeImageContext({65, 44}, 2);
    context->setStrokeColor(Color::whiteColor());
    context->setLineWidth(3);
    context->strokeLine({26, 32}, {40, 14});
    context->setLineWidth(1.5);
    context->strokeLine({24, 34}, {44, 34});
    discoverArtSave("sameRealm_edit", *context);
  }
  discoverArtPlain("SmallPlaceholder", {40, 40}, Color::rgb255(225, 228, 232), "", 0, Color::clear(), 5);
  discoverArtPlain("YOUXIJI", {21, 10}, Color::rgb255(129, 166, 207), "游", 7, Color::whiteColor(), 2);
  discoverArtPlain("downBBBBtn", {48, 23}, Color::rgb255(104, 189, 255), "", 0, Color::clear(), 4);
  discoverArtPlain("SameRealmbackGroudImage", {315.5, 264}, Color::rgb(1, 1, 1, 0.0),
                   "点这里写下你的同服卡片", 16, Color::whiteColor(), 0);
  discoverArtCityTop();
  discoverArtFriends();
  discoverArtGuildTop();
  discoverArtUnbound();
  return 0;
}
