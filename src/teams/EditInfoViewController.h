/*
 * Declares a page that acts as delegate for its own text box, label grid and label cells, so
 * typing and taps come back to one object. The opener fills in the strings and the delegate before
 * the view loads, since viewDidLoad puts the first text in the box and requests the labels with
 * the ids. After that the text box holds the only current copy of the description, and saveChanged
 * reads it from there.
 */
#pragma once
// The team's settings page "队伍信息设置": the captain rewrites the team's description (at most
// 30 characters, counted in UTF-16 units), may append labels of the team's game, type and
// character from a grid, and saves it ("274"); after a save the page leaves and tells its opener.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/CollectionView.h"
#include "ui/TextView.h"
#include "profile/views/TagCell.h"

namespace ui {
class CollectionViewFlowLayout;
class Label;
class TextView;
}  // namespace ui

class EditInfoViewController;

// The opener of the settings page.
class editInfoDelegate {
 public:
  virtual ~editInfoDelegate() = default;
  // Called after a successful save, when the page has already been asked to leave its navigation
  // stack. The empty body lets an opener ignore it.
  virtual void refreshMyTeamInfoWithViewController(EditInfoViewController& controller) {}
};

class EditInfoViewController : public BaseViewController,
                               public TagOnCLicklDelegate,
                               public ui::TextViewDelegate,
                               public ui::CollectionViewDataSource,
                               public ui::CollectionViewDelegate {
 public:
  static constexpr int64_t kMaxLength = 30;
  // A fixed height used to shrink the grid during editing; the real keyboard is not measured.
  static constexpr double kKeyboardHeight = 216;
  static constexpr const char* kTooLongText = "您的描述超出了字数限制,请重新编辑";

  EditInfoViewController();
  ~EditInfoViewController() override;

  // ---- Set by the opener ----
  const std::string& firstStr() const { return firstStr_; }
  // Read once, in viewDidLoad; a later call does not change the text box, and edits are not
  // written back here.
  void setFirstStr(std::string text) { firstStr_ = std::move(text); }
  const std::string& itemId() const { return itemId_; }
  // Sent as "roomId" when the page saves.
  void setItemId(std::string roomId) { itemId_ = std::move(roomId); }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameId) { gameid_ = std::move(gameId); }
  const std::string& typeId() const { return typeId_; }
  // This and the character id serve only the label request; the save sends neither.
  void setTypeId(std::string typeId) { typeId_ = std::move(typeId); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string characterId) { characterId_ = std::move(characterId); }
  // Not owned: the opener outlives the page or clears it.
  editInfoDelegate* delegate() const { return delegate_; }
  void setDelegate(editInfoDelegate* delegate) { delegate_ = delegate; }

  void viewDidLoad() override;

  void getcardFromNetWithGameid(const std::string& gameId, const std::string& typeId,
                                const std::string& characterId);
  // Replaces the labels and reloads the grid, so the view has to be loaded first.
  void updateTeamLable(const base::Json& labels);
  void refreshZiLabelText();
  // Ends editing, which lets the grid grow back to its full height. A save starts with it as well.
  void hsjp();
  void saveChanged();
  void showErrorAlert(const base::Json& failure);

  // ---- Label grid ----
  int64_t numberOfItems(ui::CollectionView& collectionView, int64_t section) override;
  std::shared_ptr<ui::CollectionViewCell> cellForItem(ui::CollectionView& collectionView,
                                                      const ui::IndexPath& indexPath) override;
  // Appends the cell's label to the text, separated by a space unless the box is empty.
  void tagOnClick(TagCell& cell) override;

  // ---- The text box ----
  bool shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                               const std::string& replacement) override;
  void textViewDidChange(ui::TextView& textView) override;
  void textViewDidBeginEditing(ui::TextView& textView) override;
  void textViewDidEndEditing(ui::TextView& textView) override;

  int64_t m_maxZiShu() const { return m_maxZiShu_; }
  const std::shared_ptr<ui::TextView>& firstTextView() const { return firstTextView_; }
  // The labels as the server sent them; the grid shows the "value" field of each.
  const base::Json& m_flArray() const { return m_flArray_; }
  const std::shared_ptr<ui::Label>& m_ziNumLabel() const { return m_ziNumLabel_; }
  const std::shared_ptr<ui::CollectionView>& customPhotoCollectionView() const {
    return customPhotoCollectionView_;
  }
  const std::shared_ptr<ui::Button>& saveButton() const { return saveButton_; }
  // True from the moment a save is sent until its answer arrives.
  bool isOnClick() const { return isOnClick_; }

 private:
  double fullGridHeight() const;
  static std::string labelValue(const base::Json& label);

  std::string firstStr_;
  std::string itemId_;
  std::string gameid_;
  std::string typeId_;
  std::string characterId_;
  editInfoDelegate* delegate_ = nullptr;
  int64_t m_maxZiShu_ = kMaxLength;
  // Null until viewDidLoad, like the other views here, so methods that touch them need a loaded
  // page.
  std::shared_ptr<ui::TextView> firstTextView_;
  // Starts as an empty array, so the grid has no items before the answer comes.
  base::Json m_flArray_ = base::Json::array();
  std::shared_ptr<ui::Label> m_ziNumLabel_;
  std::shared_ptr<ui::CollectionViewFlowLayout> layout_;
  std::shared_ptr<ui::CollectionView> customPhotoCollectionView_;
  std::shared_ptr<ui::Button> saveButton_;
  bool isOnClick_ = false;
};
