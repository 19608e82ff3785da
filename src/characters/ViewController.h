#pragma once
// The page of one game character: the character tab's root (the current character) and the
// screen other screens push to show a League of Legends character. It hosts the native League of
// Legends view and the web character view and shows one of them, by the character's game.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseScrollerController.h"
#include "characters/pages/ZVCharacterView.h"
#include "characters/pages/ZVLOLCharacterView.h"

namespace ui {
class Button;
struct PopupMenuItem;
}  // namespace ui

class ViewController : public BaseScrollerController,
                       public ZVLOLCharacterViewDelegate,
                       public ZVCharacterViewDelegate {
 public:
  static constexpr const char* kTitle = "角色详情";
  static constexpr const char* kShotTitle = "战绩截图";
  static constexpr const char* kBindTitle = "角色绑定";
  static constexpr int64_t kShotTag = 0;
  static constexpr int64_t kBindTag = 1;
  static constexpr double kTabBarHeight = 50;

  void viewDidLoad() override;
  // Shows the tab bar unless the screen was pushed; it stands in for the base will-appear step.
  void viewWillAppear(bool animated) override;

  // ---- What the opener sets before the screen is shown ----
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  bool isSwitch() const { return isSwitch_; }
  void setIsSwitch(bool value) { isSwitch_ = value; }
  bool isbtn() const { return isbtn_; }
  void setIsbtn(bool value) { isbtn_ = value; }
  bool isAdd() const { return isAdd_; }
  void setIsAdd(bool value) { isAdd_ = value; }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  const std::string& gameID() const { return gameID_; }
  void setGameID(std::string value) { gameID_ = std::move(value); }

  // ---- Switching characters ----
  using BaseScrollerController::selectCharacter;
  void selectCharacter(SelectCharacterMenu* menu, const base::Json& characterDic) override;

  // ---- The right-hand button and its menu ----
  // The one-time guide of the battle records' tags over the native page.
  void buideGuideView();
  void onAdd();
  void on();
  void showActionMenu();
  void pushMenuItem(const ui::PopupMenuItem& item);

  // ---- Screens the views open ----
  void didClickTableViewCellEnterNextPageWithController(const std::shared_ptr<ui::ViewController>& controller) override;
  void pushViewController(const std::shared_ptr<ui::ViewController>& controller) override;

  const std::shared_ptr<ui::Button>& rightBtn() const { return rightBtn_; }
  const std::shared_ptr<ZVLOLCharacterView>& lolView() const { return lolView_; }
  const std::shared_ptr<ZVCharacterView>& webView() const { return webView_; }

 private:
  std::string characterName_;
  bool isSwitch_ = false;
  bool isbtn_ = false;
  bool isAdd_ = false;
  std::string realm_;
  std::string characterId_;
  std::string gameID_;

  std::shared_ptr<ui::Button> rightBtn_;
  std::shared_ptr<ZVLOLCharacterView> lolView_;
  std::shared_ptr<ZVCharacterView> webView_;
};
