#pragma once
// The pictures the stand-ins' records and rankings name: a portrait of each League of Legends hero,
// an icon of each piece of equipment and each summoner spell, an icon of each ranked quantity and
// the large picture of each title,
// kept in cloud storage under keys of their own and drawn there whenever the stand-ins start
// without them.

#include <string>

namespace serving {

class CloudStorage;

class GamePictures {
 public:
  static constexpr int kHeroCount = 7;
  static constexpr int kItemCount = 12;
  static constexpr int kSpellCount = 6;
  // The demo world's titles, each with its own picture.
  static constexpr int kTitleCount = 5;

  // The heroes the records speak of, by name.
  static const char* heroName(int index);
  // "demo/champion-<n>.png" of the hero of that name; "" for a name not among them.
  static std::string heroKey(const std::string& heroName);
  // "demo/item-<n>.png" and "demo/spell-<n>.png" (n from 1).
  static std::string itemKey(int index);
  static std::string spellKey(int index);
  // "demo/title-<n>.png" (n from 1): the large picture of the demo title of that id.
  static std::string titleKey(int index);
  // "demo/ranking-<quantity>.png" of a ranked quantity ("pvp", "pve", "achievement", "level").
  static std::string quantityKey(const std::string& quantity);

  // "launch-<game id>.png": the launch picture the program shows at its start for a demo game
  // (keys without a folder: the program names its copy of the file after the key); "" for any
  // other game.
  static std::string launchKey(const std::string& gameId);

  // Draws into the cloud every one of these pictures it does not hold yet.
  static void drawMissing(CloudStorage& cloud);
};

}  // namespace serving
