#pragma once
// The body of a character's hero-list screen: the game's picture with the character's header
// strip over its lower edge, the bar of page buttons (friends, realm, country-wide), the paged
// area that holds the ranking tables, the waiting and help texts and the update button. It pages
// by button or swipe; the owner fills it and answers the update button.

#include <cstdint>
#include <memory>

#include "ui/ScrollView.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class CharacterDetailsView;

// What the panel asks of its owner.
class MyCharacterDelegate {
 public:
  virtual ~MyCharacterDelegate() = default;
  // The update button was pressed.
  virtual void reLoadingList(CharacterDetailsView& view) {}
};

class CharacterDetailsView : public ui::ScrollView, public ui::ScrollViewDelegate {
 public:
  static constexpr const char* kReloadTitleKey = "TQ_reloadBtnTitle_tq";
  static constexpr const char* kRefreshTitle = "刷新排行榜数据";
  static constexpr double kPageAnimation = 0.4;

  explicit CharacterDetailsView(const ui::Rect& frame);

  // The update title of a ranking time: "<how long ago>更新".
  static std::string updateTitle(const base::Json& rankingTime);

  void buildRoleView();
  // The three-page layout (the user's own character) and the two-page one.
  void comeFromMy();
  void comeFromPerson();
  void changePageWithFriend();
  void changePageRealm();
  void changePageNational();
  void TypeTwoOfSeaml();
  void TypeTwoOfCountry();
  void reLoadingCont();
  void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;

  bool isComeTo() const { return isComeTo_; }
  void setIsComeTo(bool value) { isComeTo_ = value; }

  int64_t m_pageNum = 0;
  MyCharacterDelegate* myCharaterDelegate = nullptr;
  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::View> titleView;
  std::shared_ptr<ui::ImageView> headerImageView;
  std::shared_ptr<ui::ImageView> certificationImage;
  std::shared_ptr<ui::Label> NickNameLabel;
  std::shared_ptr<ui::Label> guildLabel;
  std::shared_ptr<ui::Label> levelLabel;
  std::shared_ptr<ui::ImageView> gameIdView;
  std::shared_ptr<ui::Label> realmView;
  std::shared_ptr<ui::Button> myFriendBtn;
  std::shared_ptr<ui::Button> realmBtn;
  std::shared_ptr<ui::Button> countryBtn;
  std::shared_ptr<ui::View> underListImageView;
  std::shared_ptr<ui::ScrollView> listScrollView;
  std::shared_ptr<ui::Label> unlessLabel;
  std::shared_ptr<ui::Label> helpLabel;
  std::shared_ptr<ui::Button> reloadingBtn;

 private:
  std::shared_ptr<ui::Button> pageButton(double x, double width, int64_t page);
  void buildBar(bool threePages);
  // Makes the button active (not selected) and the others inactive, and moves to its page.
  void goToPage(ui::Button& button, int64_t page);
  void activate(ui::Button* active);

  bool isComeTo_ = false;
};
