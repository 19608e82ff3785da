#pragma once
// The introduction pages of the catalogue's games, "/newgameintrox/newgame_<game id>.html": the
// game's icon, name and introduction (the catalogue's "introduction", games.json), and a button
// that asks the program to bind a character of it ("objc://onBindBtnClick"), with links that copy
// a gift code, open the newcomer page and close the page. A game the
// catalogue does not hold has no page.

#include <optional>
#include <string>

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"

namespace serving {

class GameIntroPages {
 public:
  static constexpr const char* kPathPrefix = "/newgameintrox/newgame_";

  // The catalogue as games.json holds it, and the cloud's download address for the icons.
  GameIntroPages(base::Json games, std::string pictureBase);
  // The page of the address's game; nothing for other paths and unknown games.
  std::optional<HttpAnswer> page(const HttpRequestRecord& record) const;

 private:
  base::Json games_;
  std::string pictureBase_;
};

}  // namespace serving
