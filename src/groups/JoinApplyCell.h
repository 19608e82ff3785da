#pragma once
// The row of a join application (or of a friend who joined a group): the applicant's picture,
// nickname and reason, and either the three answers or the application's state.

#include <memory>
#include <string>

#include "groups/BaseGroupMsgCell.h"

class JoinApplyCell;

class DetailDeleGate {
 public:
  virtual ~DetailDeleGate() = default;
  virtual void agreeMsg(JoinApplyCell& cell) {}
  virtual void desAgreeMsg(JoinApplyCell& cell) {}
  virtual void ignoreMsg(JoinApplyCell& cell) {}
  virtual void userInfoClick(JoinApplyCell& cell) {}
};

class JoinApplyCell : public BaseGroupMsgCell {
 public:
  JoinApplyCell(ui::TableViewCellStyle style, const std::string& reuseIdentifier);

  // The three buttons, or the state text instead of them; neither for `none`.
  void showButtons();
  void showState(const std::string& text);
  void showNothing();

  std::shared_ptr<ui::Button> userInfoBg;
  std::shared_ptr<ui::ImageView> userImageV;
  std::shared_ptr<ui::Label> userNameLable;
  std::shared_ptr<ui::Label> joinReasonLable;
  std::shared_ptr<ui::Button> agreeBtn;
  std::shared_ptr<ui::Button> desAgreeBtn;
  std::shared_ptr<ui::Button> ignoreBtn;
  std::shared_ptr<ui::Label> stateLable;
  DetailDeleGate* detailDeleGate = nullptr;
};
