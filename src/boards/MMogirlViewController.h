#pragma once
// The second tab's root screen: the board with the discover entries. For now it shows its titled
// top bar and the "team" entry ("聊游戏" for League of Legends, else "组队"), which opens the
// team-finding page; the other entries and the photo wall come with their own screens.

#include <memory>
#include <string>

#include "app/BaseViewController.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class MMogirlViewController : public BaseViewController {
 public:
  static constexpr const char* kTitle = "发现";
  static constexpr double kEntryHeight = 40;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // The entry's title and picture for the current game.
  static std::string teamEntryTitle();
  static std::string teamEntryIcon();
  // Opens the team-finding page.
  void teamEntryClicked();

  // The discover entries until the board lands: the nearby check-in channel and the same-realm
  // page.
  static constexpr const char* kNearbyEntryTitle = "全民偶遇";
  static constexpr const char* kSameRealmEntryTitle = "同服";
  void nearbyEntryClicked();
  void sameRealmEntryClicked();
  const std::shared_ptr<ui::Button>& nearbyEntry() const { return nearbyEntry_; }
  const std::shared_ptr<ui::Button>& sameRealmEntry() const { return sameRealmEntry_; }

  const std::shared_ptr<ui::Button>& teamEntry() const { return teamEntry_; }
  const std::shared_ptr<ui::Label>& teamEntryLabel() const { return teamEntryLabel_; }

 private:
  std::shared_ptr<ui::Button> teamEntry_;
  std::shared_ptr<ui::ImageView> teamEntryImage_;
  std::shared_ptr<ui::Label> teamEntryLabel_;
  std::shared_ptr<ui::Button> nearbyEntry_;
  std::shared_ptr<ui::Button> sameRealmEntry_;
};
