/*
 * Declares the tag page together with the state its methods share. The creator fills in the group
 * values and the request parameters before the page loads. After that, sortList_ and listDict_
 * describe what is shown, while chosenTags_ and chosenPositions_ describe what is picked, and each
 * pair has to change together.
 */
#pragma once
// The interest-group step of creating a group: the game's tags ("236") in the order of their
// categories ("sortList"), one of which must be chosen before "下一步" opens the introduction.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/CollectionView.h"

namespace ui {
class Button;
}

// The collection view calls back through plain pointers to this object, which the destructor
// clears. The page has to be owned by a shared pointer, since weakSelf relies on it.
class NewCardViewController : public BaseViewController,
                              public ui::CollectionViewDataSource,
                              public ui::CollectionViewDelegate {
 public:
  // Marks the leave question, so that clickedButtonAtIndex can tell its answer from those of other
  // alerts.
  static constexpr int64_t kLeaveAlertTag = 1406;
  // The limit that didSelectItem checks. kOneTagText spells out the same number, so the two have
  // to be changed together.
  static constexpr size_t kMostTags = 1;
  static constexpr const char* kOneTagText = "您最多只能选择1个标签";
  static constexpr const char* kNoTagText = "尚未选择标签";
  static constexpr const char* kNetworkText = "网络异常，请检查网络";

  NewCardViewController() = default;
  ~NewCardViewController() override;

  const std::string& groupImg() const { return groupImg_; }
  void setGroupImg(std::string value) { groupImg_ = std::move(value); }
  const std::string& numStr() const { return numStr_; }
  void setNumStr(std::string value) { numStr_ = std::move(value); }
  const std::string& groupName() const { return groupName_; }
  void setGroupName(std::string value) { groupName_ = std::move(value); }
  const std::string& gameId() const { return gameId_; }
  void setGameId(std::string value) { gameId_ = std::move(value); }
  const std::string& groupType() const { return groupType_; }
  void setGroupType(std::string value) { groupType_ = std::move(value); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string value) { characterId_ = std::move(value); }
  // The parameters of the tag request.
  const base::Json& infoDict() const { return infoDict_; }
  // Has to be set before viewDidLoad, which sends these parameters straight away; a later change
  // reaches the server only through another getCardWithNetWithDic call.
  void setInfoDict(base::Json value) { infoDict_ = std::move(value); }

  void viewDidLoad() override;

  void getCardWithNetWithDic(const base::Json& params);
  void successClick(ui::Control* sender);
  void backButtonClick(ui::Control* sender) override;
  void showError(const base::Json& error);
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  int64_t numberOfSections(ui::CollectionView& collectionView) override;
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  std::shared_ptr<ui::CollectionReusableView> viewForSupplementaryElement(ui::CollectionView& collectionView,
                                                                          const std::string& kind,
                                                                          const ui::IndexPath& indexPath) override;
  void didSelectItem(ui::CollectionView& collectionView, const ui::IndexPath& indexPath) override;

  // The category names in display order.
  const std::vector<std::string>& sortList() const { return sortList_; }
  const base::Json& listDict() const { return listDict_; }
  const base::Json& chosenTags() const { return chosenTags_; }
  const std::shared_ptr<ui::CollectionView>& collectionView() const { return collectionView_; }
  const std::shared_ptr<ui::Button>& nextButton() const { return nextButton_; }

 private:
  std::weak_ptr<NewCardViewController> weakSelf();
  // The tag at the position; null when there is none.
  base::Json tagAt(const ui::IndexPath& indexPath) const;
  // Packs section and row into one number for chosenPositions_: section 2, row 3 gives 20003.
  // Values stay unique while a section has fewer than 10000 rows, as row 10000 of section 0 would
  // equal row 0 of section 1.
  static int64_t positionOf(const ui::IndexPath& indexPath) { return indexPath.section * 10000 + indexPath.row; }
  void setCards(const base::Json& entity);

  // This value and the five below are not used on this page; successClick copies them to the next
  // one.
  std::string groupImg_;
  std::string numStr_;
  std::string groupName_;
  std::string gameId_;
  std::string groupType_;
  std::string characterId_;
  base::Json infoDict_ = base::Json::object();
  // Each name here is unique and has an array under the same key in listDict_, which tagAt and
  // numberOfItems rely on without checking.
  std::vector<std::string> sortList_;
  // The server's answer without its "sortList" entry. It can hold categories that sortList_ does
  // not name, and those are not shown.
  base::Json listDict_ = base::Json::object();
  // Copies of the chosen tag objects, at most kMostTags of them, in the order they were tapped.
  base::Json chosenTags_ = base::Json::array();
  // The positionOf value for each entry of chosenTags_, in the same order; cellForItem decides
  // from it which cells look chosen.
  std::vector<int64_t> chosenPositions_;
  std::shared_ptr<ui::CollectionView> collectionView_;
  std::shared_ptr<ui::Button> nextButton_;
};
