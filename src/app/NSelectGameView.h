#pragma once
// The panel of game tiles a screen shows when the user is to pick a game (binding or adding a
// character, searching players). The screen adds the tiles into it; the panel fades in and out.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/View.h"

class NSelectGameView : public ui::View {
 public:
  static constexpr double kFadeDuration = 0.2;
  static constexpr double kHiddenAlpha = 0.2;
  static ui::Color panelColor();

  explicit NSelectGameView(const ui::Rect& frame);

  // Keeps the list, then resetTempViewFrame(isInitShow).
  void setGameList(const base::Json& gameList, bool isInitShow);
  void setGameList(const base::Json& gameList);
  // Fades in when `show`; always leaves the panel visible.
  void resetTempViewFrame(bool show);
  // Visible, alpha 0.2 → 1.0 over 0.2 s.
  void showSelf();
  // Alpha 1.0 → 0.2 over 0.2 s, then hidden.
  void hiddenSelf();
  // Hides the panel when the game id is one of the list's.
  void initFirstGameInfo(const std::string& gameId);

  base::Json gameArray = base::Json::array();

 private:
  // Bumped by each fade, so that the end of a fade cut short does not hide a panel shown again.
  unsigned fadeGeneration_ = 0;
  // Held weakly by the fade's completion: it does nothing once the panel is gone.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};
