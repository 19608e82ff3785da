// Draws the games' icons the stand-in servers keep in their cloud storage, one per game of
// servers/games.json: a rounded square in the game's colour with a lighter ring and the first
// character of the game's name in white, 80 × 80 pixels, as servers/game-icons/<id>.png.
//
//   zorvi_make_game_icons <resources folder>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/Folders.h"
#include "base/Json.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/GraphicsContext.h"
#include "ui/Image.h"
#include "ui/Path.h"
#include "ui/TextLayout.h"

namespace {

using ui::Color;
using ui::Rect;

// The first whole character of a UTF-8 text.
std::string gameIconInitial(const std::string& name) {
  // A game without a name still gets a sign on its icon, and the first byte read below is sure to
  // exist.
  if (name.empty()) return "?";
  // Plain char can be signed, and a byte from 0x80 up would then be negative and pass the first
  // test below as ASCII.
  const auto lead = static_cast<unsigned char>(name[0]);
  // The lead byte tells how many bytes the character takes: Z (0x5a) gives 1, while 王 starts with
  // 0xe7 and gives 3.
  const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
  return name.substr(0, std::min(length, name.size()));
}

// Returns the PNG bytes and leaves the writing to main. The square, the ring and the character are
// painted in that order.
std::string gameIconPng(const Color& color, const std::string& name) {
  // In points; at scale 2 this gives the 80 pixels.
  constexpr double kSide = 40;
  auto context = ui::GraphicsContext::makeImageContext({kSide, kSide}, 2);
  context->setFillColor(color);
  context->fillPath(ui::Path::roundedRect(Rect::make(0, 0, kSide, kSide), 9));
  context->setStrokeColor(Color::white(1, 0.45));
  context->setLineWidth(2);
  context->strokeEllipse(Rect::make(5, 5, kSide - 10, kSide - 10));
  const std::string initial = gameIconInitial(name);
  const ui::Font font = ui::Font::boldSystemFont(18);
  ui::TextLayout layout(initial, font);
  layout.setTextColor(Color::whiteColor());
  layout.setWidth(kSide);
  layout.setAlignment(ui::TextAlignment::Center);
  const ui::Size measured = ui::TextLayout::measure(initial, font);
  // The layout is as wide as the icon and centres the character across it, so only the height
  // needs the measured offset.
  context->drawTextLayout(layout, {0, (kSide - measured.height) / 2});
  return context->makeImage()->pngData();
}

}  // namespace

// Returns 2 for wrong usage and 1 when there is no usable game list.
int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <resources folder>\n", argv[0]);
    return 2;
  }
  const std::filesystem::path servers = std::filesystem::path(argv[1]) / "servers";
  const std::optional<std::string> text = base::readFile(servers / "games.json");
  const std::optional<base::Json> games = text ? base::parseJson(*text, false) : std::nullopt;
  // One test covers a file that could not be read, one that did not parse, and one whose top level
  // is not an object.
  if (!games || !games->is_object()) {
    std::fprintf(stderr, "no game list in %s\n", (servers / "games.json").c_str());
    return 1;
  }
  const std::filesystem::path folder = servers / "game-icons";
  // Has to come before the loop, since opening an output file does not create its folder. An
  // existing folder is left as it is.
  std::filesystem::create_directories(folder);
  for (const auto& game : games->value("gamelist", base::Json::array())) {
    const std::string id = game.value("id", "");
    // The id becomes the file name, so an entry without one is passed over.
    if (id.empty()) continue;
    // The colour is text in hexadecimal digits, without a leading # mark. An entry that has none
    // gets 808080, a middle grey.
    const Color color = Color::hex(std::stoul(game.value("gameColor", "808080"), nullptr, 16));
    const std::string bytes = gameIconPng(color, game.value("name", ""));
    std::ofstream out(folder / (id + ".png"), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    std::printf("game-icons/%s.png (%zu bytes)\n", id.c_str(), bytes.size());
  }
  return 0;
}
