#pragma once
// "游戏角色": the signed-in user's game characters, one row each, with a row to add one. The edit
// button puts the list in a mode where rows are dragged into a new order (sent when the mode is
// left); a swipe deletes a character; a row's button certifies the character or binds it again;
// a tap opens the character's page.

#include <cstdint>
#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "characters/CharacterListCell.h"
#include "ui/TableView.h"

namespace ui {
class Button;
}

class CharacterListController : public BaseViewController,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate,
                                public NewMyCharacterEditDelegate {
 public:
  static constexpr const char* kTitle = "游戏角色";
  static constexpr const char* kOnlyOneText = "您只有一个角色啦，不能删除！";
  static constexpr const char* kGameThreeText = "该游戏暂不支持角色详情展示";
  static constexpr const char* kNoDetailsText = "无法获取角色详情数据,由于角色不存在或暂不支持";
  static constexpr double kRowHeight = 60.5;
  static constexpr double kFooterHeight = 40;

  ~CharacterListController() override;

  bool isFromMeet() const { return isFromMeet_; }
  // Whether back returns to the root of the stack instead of the screen below.
  void setIsFromMeet(bool fromMeet) { isFromMeet_ = fromMeet; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // "202": the list from the server, stored, then shown; unless `skipOrderCheck`, a list whose
  // largest sort is "0" (the server holds no order yet) sends the shown order.
  void getCharacterByNet(bool skipOrderCheck);
  // "354" with the shown order; nothing for an empty list.
  void changeCharacterSorting();
  // The rows' gameUsershipIds in shown order, comma-joined.
  std::string getCharacterUserShipIds() const;
  // "119" {gameid, characterid}.
  void deleteCharacter(const std::string& gameId, const std::string& characterId);
  void deleteCharacterById(const std::string& characterId);
  bool containsGameId(const std::string& gameId) const;
  void didEditBtnAction();
  void buttonHide();
  void addButtonClick();
  void backButtonClick(ui::Control* sender) override;

  // NewMyCharacterEditDelegate
  void deleButtonClick(CharacterListCell& cell) override {}
  void authButtonClick(CharacterListCell& cell) override;

  // Table
  int64_t numberOfRows(ui::TableView& tableView, int64_t section) override;
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  bool canEditRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void commitEditingStyle(ui::TableView& tableView, ui::TableViewCellEditingStyle style,
                          const ui::IndexPath& indexPath) override;
  bool canMoveRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return true; }
  void moveRow(ui::TableView& tableView, const ui::IndexPath& from, const ui::IndexPath& to) override;
  double heightForRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override { return kRowHeight; }
  double heightForFooter(ui::TableView& tableView, int64_t section) override { return kFooterHeight; }
  std::shared_ptr<ui::View> viewForFooter(ui::TableView& tableView, int64_t section) override;
  void didSelectRow(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
  std::string titleForDeleteConfirmationButton(ui::TableView& tableView, const ui::IndexPath& indexPath) override {
    return "删除";
  }

  std::shared_ptr<ui::TableView> m_myTabelView;
  base::Json m_characterArray = base::Json::array();
  std::shared_ptr<ui::Button> editInfoBtn;

 private:
  std::weak_ptr<CharacterListController> weakList();
  // The user's stored characters, in ascending sort.
  void showStoredCharacters();
  void setEditImages(bool editing);

  bool isFromMeet_ = false;
  std::shared_ptr<ui::View> footer_;
};
