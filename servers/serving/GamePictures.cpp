/*
 * Gives a fixed set of pictures their storage keys and draws the ones cloud storage lacks. The
 * drawing pass takes its keys from the same functions callers use, so a picture is stored under
 * the key a caller is given. The constant tables supply colours and shapes, and nothing is
 * remembered between calls except what the storage holds.
 */
#include "serving/GamePictures.h"

#include <iterator>

#include "serving/CloudPictures.h"
#include "serving/CloudStorage.h"

namespace serving {

namespace {

// The position here decides both the key's number and the colour taken from the next table.
// Pictures already stored are kept, so reordering the names would leave old portraits under other
// heroes' keys.
constexpr const char* kHeroNames[GamePictures::kHeroCount] = {"疾风剑豪", "九尾妖狐", "寒冰射手", "德玛西亚之力",
                                                              "盲僧",     "暗夜猎手", "光辉女郎"};
constexpr unsigned kHeroColours[GamePictures::kHeroCount] = {0x3b6fb0, 0xb0456a, 0x4aa3c9, 0xc29a2e,
                                                             0xa34b2a, 0x5b3b8a, 0xd0a040};
// Six colours serve twelve items, so they repeat: item 7 is drawn in the colour of item 1.
constexpr unsigned kItemColours[] = {0x8e5b2e, 0x7f8c8d, 0xc0392b, 0x2980b9, 0x27ae60, 0x8e44ad};
constexpr unsigned kSpellColours[] = {0xe67e22, 0x16a085, 0xf1c40f, 0x2c3e50, 0xd35400, 0x3498db};
struct Quantity {
  const char* key;
  unsigned colour;
  bool round;
};
constexpr Quantity kQuantities[] = {
    {"pvp", 0xd9534f, false}, {"pve", 0x5b8def, false}, {"achievement", 0xf0ad4e, true}, {"level", 0x5cb85c, false}};
constexpr unsigned kTitleColours[] = {0xc0392b, 0x2c6fbb, 0x1e8449, 0x7d3c98, 0xb9770e};
// As large as the title's card asks for it.
constexpr int kTitleWidth = 800;
constexpr int kTitleHeight = 451;
constexpr int kHeroSide = 120;
// The demo games and their colours (as their catalogue gives them); the launch pictures are of
// the phone screen's proportions, within the largest side the cloud draws.
struct LaunchGame {
  const char* id;
  unsigned colour;
};
// A row here gives a game both its launch key and its picture; ids not listed get an empty key.
constexpr LaunchGame kLaunchGames[] = {{"1", 0x3b7dd8}, {"2", 0xd84a3b}};
constexpr int kLaunchWidth = 576;
constexpr int kLaunchHeight = 1024;
constexpr int kIconSide = 64;

}  // namespace

// Counts from 0, while the keys count from 1: index 2 is the hero of "demo/champion-3.png". An
// index out of range gives an empty string, not a null pointer.
const char* GamePictures::heroName(int index) {
  return index >= 0 && index < kHeroCount ? kHeroNames[index] : "";
}

std::string GamePictures::heroKey(const std::string& heroName) {
  for (int i = 0; i < kHeroCount; ++i)
    if (heroName == kHeroNames[i]) return "demo/champion-" + std::to_string(i + 1) + ".png";
  return "";
}

// The index is not checked: any number makes a key, but pictures are drawn only for 1 to
// kItemCount.
std::string GamePictures::itemKey(int index) { return "demo/item-" + std::to_string(index) + ".png"; }

std::string GamePictures::spellKey(int index) { return "demo/spell-" + std::to_string(index) + ".png"; }

std::string GamePictures::titleKey(int index) { return "demo/title-" + std::to_string(index) + ".png"; }

std::string GamePictures::quantityKey(const std::string& quantity) { return "demo/ranking-" + quantity + ".png"; }

std::string GamePictures::launchKey(const std::string& gameId) {
  for (const LaunchGame& game : kLaunchGames)
    if (gameId == game.id) return "launch-" + gameId + ".png";
  return "";
}

void GamePictures::drawMissing(CloudStorage& cloud) {
  // The picture is made only when the key has no file yet. A drawing that yields nothing is not
  // stored, so the next call tries that key again.
  const auto draw = [&cloud](const std::string& key, auto make) {
    if (cloud.file(key)) return;
    if (const auto bytes = make()) cloud.put(key, *bytes);
  };
  for (int i = 0; i < kHeroCount; ++i)
    draw(heroKey(kHeroNames[i]), [i] { return cloudDrawnCharacter(kHeroSide, kHeroColours[i]); });
  for (int i = 1; i <= kItemCount; ++i)
    draw(itemKey(i), [i] {
      // Numbers start at 1 and the table at 0, hence the subtraction; the remainder keeps the
      // index inside the table if the count outgrows it.
      return cloudDrawnIcon(kIconSide, kItemColours[static_cast<size_t>(i - 1) % std::size(kItemColours)], false);
    });
  for (int i = 1; i <= kSpellCount; ++i)
    draw(spellKey(i), [i] {
      return cloudDrawnIcon(kIconSide, kSpellColours[static_cast<size_t>(i - 1) % std::size(kSpellColours)], true);
    });
  for (int i = 1; i <= kTitleCount; ++i)
    draw(titleKey(i), [i] {
      return cloudDrawnTitle(kTitleWidth, kTitleHeight, kTitleColours[static_cast<size_t>(i - 1) % std::size(kTitleColours)]);
    });
  for (const Quantity& quantity : kQuantities)
    draw(quantityKey(quantity.key), [&quantity] { return cloudDrawnIcon(kIconSide, quantity.colour, quantity.round); });
  for (const LaunchGame& game : kLaunchGames)
    draw(launchKey(game.id), [&game] { return cloudDrawnLaunch(kLaunchWidth, kLaunchHeight, game.colour); });
}

}  // namespace serving
