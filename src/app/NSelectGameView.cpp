/*
 * Keeps a list of games and fades the panel that shows them in and out. Each fade takes a new
 * generation number, by which the end of a fade-out can tell that a later fade has overtaken it.
 * initFirstGameInfo searches the list kept by setGameList, so the list has to be set first.
 */
#include "app/NSelectGameView.h"

#include "app/GameCommon.h"
#include "ui/Color.h"

ui::Color NSelectGameView::panelColor() { return ui::Color::rgb255(243, 243, 243); }

NSelectGameView::NSelectGameView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(panelColor());
}

void NSelectGameView::setGameList(const base::Json& gameList, bool isInitShow) {
  gameArray = gameList.is_array() ? gameList : base::Json::array();
  resetTempViewFrame(isInitShow);
}

void NSelectGameView::setGameList(const base::Json& gameList) { setGameList(gameList, true); }

void NSelectGameView::resetTempViewFrame(bool show) {
  if (show) showSelf();
  setHidden(false);
}

void NSelectGameView::showSelf() {
  ++fadeGeneration_;
  setHidden(false);
  setAlpha(kHiddenAlpha);
  ui::View::animate(kFadeDuration, [this] { setAlpha(1.0); });
}

void NSelectGameView::hiddenSelf() {
  const unsigned generation = ++fadeGeneration_;
  setAlpha(1.0);
  std::weak_ptr<int> alive = alive_;
  ui::View::animate(
      kFadeDuration, [this] { setAlpha(kHiddenAlpha); },
      [this, generation, alive](bool) {
        // The expiry test has to come first: fadeGeneration_ belongs to the panel and cannot be
        // read once the panel is gone.
        if (alive.expired() || generation != fadeGeneration_) return;
        setHidden(true);
      });
}

void NSelectGameView::initFirstGameInfo(const std::string& gameId) {
  if (GameCommon::isEmtity(gameId)) return;
  const std::string wanted = GameCommon::getNewStringWithId(gameId);
  for (const auto& entry : gameArray) {
    if (GameCommon::fieldText(entry, "id") == wanted) {
      hiddenSelf();
      return;
    }
  }
}
