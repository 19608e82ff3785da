/*
 * Extends the create-team form with the user's group list under the declaration and gathers the
 * ticked groups for publishing. The list view reports ticks through selectGroup and
 * disSelectGroup, which keep selectGroupList_ up to date; unticking writes back into the group
 * objects themselves. A change of height has to be followed by referLayout, which places the views
 * from top to bottom and then sizes the form. The button checks the text's length and hands the
 * choices to the delegate.
 */
#include "teams/create/ATeamChatCreateTeamViewTwo.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "teams/ATeamCharacterInfoView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/TableView.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

ATeamChatCreateTeamViewTwo::ATeamChatCreateTeamViewTwo(const ui::Rect& frame)
    : ATeamChatCreateTeamView(frame) {
  const double W = frame.width();
  lineView_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  lineView_->layer()->setBorderWidth(0.5);
  lineView_->layer()->setBorderColor(ui::Color::rgb255(232, 232, 232));
  lineView2_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 10));
  lineView2_->setBackgroundColor(ui::Color::rgb255(247, 247, 247));
  lineView2_->layer()->setBorderWidth(0.3);
  lineView2_->layer()->setBorderColor(ui::Color::rgb255(232, 232, 232));
  bgView_->addSubview(lineView2_);
  // Once this view exists, the guard in referLayout lets the layout through, so btnBgView_ has to
  // be created before anything calls it.
  ateamGroupListView_ = std::make_shared<ATeamGroupListView>(
      ui::Rect::make(0, 0, W, ATeamGroupListView::kHeaderHeight));
  ateamGroupListView_->setDelegate(this);
  bgView_->addSubview(ateamGroupListView_);
  btnBgView_ = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 80));
  btnBgView_->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
  bgView_->addSubview(btnBgView_);
  // btnBgView_ was added after the base form's button and would otherwise cover it.
  bgView_->bringSubviewToFront(teamBtn_.get());
  setBackgroundColor(ui::Color::white(1));
  // The base form sets itself against the screen's bottom; this one stays where its host put it.
  setFrame(ui::Rect::make(frame.x(), frame.y(), W, this->frame().height()));
  referLayout();
}

// The list view is handed out by a getter and may outlive the form, so its pointer to the form is
// cleared.
ATeamChatCreateTeamViewTwo::~ATeamChatCreateTeamViewTwo() { ateamGroupListView_->setDelegate(nullptr); }

// A "choose" of "1" means not ticked. The marks are written before the list is emptied, because
// the list tells which groups need resetting.
void ATeamChatCreateTeamViewTwo::untickAll() {
  for (const auto& group : selectGroupList_) {
    if (group && group->is_object()) (*group)["choose"] = "1";
  }
  selectGroupList_.clear();
}

void ATeamChatCreateTeamViewTwo::setGroups(const std::vector<base::JsonRef>& groups) {
  untickAll();
  ateamGroupListView_->setGroupList(groups);
  referLayout();
}

void ATeamChatCreateTeamViewTwo::toGroupSwitch(ATeamGroupListView& view, bool isOn, double tableH) {
  if (!isOn) {
    // The marks change inside the group objects, so the table has to reload for its rows to show
    // them.
    untickAll();
    view.tableView()->reloadData();
  }
  ui::Rect frame = ateamGroupListView_->frame();
  // referLayout moves the list view but keeps its height, so the new height is set first.
  frame.size.height = tableH + ATeamGroupListView::kHeaderHeight;
  ateamGroupListView_->setFrame(frame);
  referLayout();
  // The opened list comes into view with the button under it (as much of the list as fits when
  // both cannot).
  if (isOn) {
    // The rectangle runs from the list's top to 10 below the button: a list 240 high gives 240 +
    // 20 + 45 + 10 = 315.
    const double top = ateamGroupListView_->frame().minY();
    scrollerV_->scrollRectToVisible(ui::Rect::make(0, top, frame.width(), teamBtn_->frame().maxY() + 10 - top), false);
  }
}

void ATeamChatCreateTeamViewTwo::selectGroup(ATeamGroupListView&, const base::JsonRef& groupInfo, int64_t) {
  selectGroupList_.push_back(groupInfo);
}

void ATeamChatCreateTeamViewTwo::disSelectGroup(ATeamGroupListView&, const base::JsonRef& groupInfo, int64_t) {
  std::erase(selectGroupList_, groupInfo);
}

void ATeamChatCreateTeamViewTwo::okBtnAction(ui::Button*) {
  didClickHiddenView(nullptr);
  const std::string text = declaration();
  // A text of exactly kLongestDeclaration still passes.
  if (unicodeLengthOfString(text) > kLongestDeclaration) {
    showMessageWithContent(kTooLongText);
    return;
  }
  if (!delegate_) return;
  base::Json groups = base::Json::array();
  for (const auto& group : selectGroupList_) groups.push_back(group ? *group : base::Json());
  delegate_->publishBtnActionGroupList(*this, characterInfoDict_, personCountsInfoDict_,
                                       modelInfoDict_, text, groups);
}

void ATeamChatCreateTeamViewTwo::didClickHiddenView(ui::GestureRecognizer*) {
  msgTextView_->textView()->resignFirstResponder();
}

int64_t ATeamChatCreateTeamViewTwo::unicodeLengthOfString(const std::string& text) const {
  return GameCommon::shareGameCommon().unicodeLengthOfString(text);
}

void ATeamChatCreateTeamViewTwo::referLayout() {
  if (!ateamGroupListView_) return;  // the base form lays out before this form's views exist
  const double W = frame().width();
  const auto below = [](const ui::View& above, double gap) { return above.frame().maxY() + gap; };
  const auto place = [](ui::View& view, double x, double y, double width, double height) {
    view.setFrame(ui::Rect::make(x, y, width, height));
  };
  // For views whose height is set elsewhere: only the vertical position changes.
  const auto keep = [](ui::View& view, double y) {
    ui::Rect frame = view.frame();
    frame.origin.y = y;
    view.setFrame(frame);
  };
  // Each line reads the frame set by an earlier one, so the order matters. With the character view
  // ending at 100, the line covers 100 to 110, the count label 125 to 138, and the tags start at
  // 148.
  place(*lineView_, 0, below(*ateamCharacterInfoView_, 0), W, 10);
  place(*ateamPersonCountLabel_, 10, below(*lineView_, 15), 200, 13);
  keep(*ateamPersonTagsView_, below(*ateamPersonCountLabel_, 10));
  place(*ateamModelLabel_, 10, below(*ateamPersonTagsView_, 15), W - 20, 13);
  keep(*ateamModelTagsView_, below(*ateamModelLabel_, 10));
  place(*ateamDeclarationLabel_, 10, below(*ateamModelTagsView_, 15), 200, 13);
  place(*msgTextView_, 10, below(*ateamDeclarationLabel_, 10), W - 20, 70);
  place(*lineView2_, 0, below(*msgTextView_, 10), W, 10);
  keep(*ateamGroupListView_, below(*lineView2_, 10));
  place(*btnBgView_, 0, below(*ateamGroupListView_, 0.5), W, 80);
  place(*teamBtn_, 10, below(*ateamGroupListView_, 20), W - 20, 45);
  const double height = teamBtn_->frame().maxY() + 10;
  ui::Rect own = frame();
  own.size.height = height;
  setFrame(own);
  // The scroll view's height follows the screen, not the form, so a longer form scrolls inside it.
  scrollerV_->setFrame(ui::Rect::make(0, 0, W, ui::Screen::main().bounds().height() - 64));
  bgView_->setFrame(ui::Rect::make(0, 0, W, height));
  scrollerV_->setContentSize({W, height + 10});
}
