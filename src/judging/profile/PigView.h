#pragma once
// The page of one teammate profile ("猪形象"): the pig's picture with up to four tags pointing at
// it, the character's name, the weight as a number and as a bar against the maximum weight, the
// latest judgement in the top bar, and a bottom strip whose middle button opens the current match
// or the judgement composer. Below the page lies the judgement list's empty panel.

#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseView.h"
#include "base/Json.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class BarView;
class PigView;
class ZVRoundButton;

// Button taps of the page; each passes the page.
class PigViewDelegate {
 public:
  virtual ~PigViewDelegate() = default;
  virtual void didShareBtn(PigView& view) {}
  virtual void didToukuiBtn(PigView& view) {}
  virtual void didTalkBtn(PigView& view) {}
  virtual void didLookCurrentGame(PigView& view) {}
};

class PigView : public BaseView {
 public:
  static constexpr double kMainBackHeight = 428;
  static constexpr double kEmptyPanelHeight = 100;
  static constexpr double kRoundButtonSide = 89;
  static constexpr const char* kEmptyListText = "评论空空如也,身轻如\n燕中,请多做善事少坑人哦~";

  explicit PigView(const ui::Rect& frame);
  PigView(const ui::Rect& frame, bool isMe);
  ~PigView() override;

  // Not retained: normally the BasePigView that owns the page.
  PigViewDelegate* delegate() const { return delegate_; }
  void setDelegate(PigViewDelegate* delegate) { delegate_ = delegate; }

  const std::shared_ptr<ui::ImageView>& mainBackView() const { return mainBackView_; }
  const std::shared_ptr<ui::View>& emtyView() const { return emtyView_; }

  void buildView();
  void buildBottomBtn();
  // YES: only the middle button shows, as "查他人"; NO: no button shows, the middle one is "吐槽".
  void setButtomBtn(bool isMine);
  // The middle button plays its turn once without running its action.
  void initAnimation();
  // Fills the page from a profile dictionary; anything else empties it.
  void setPigPageInfo(const base::Json& info);
  // Adds a whole-number weight change (may be negative) to the shown weight.
  void setNewHeight(const std::string& height);

  void touKuiBtnAction(ui::View* sender);
  void shareBtnAction(ui::View* sender);
  void talkBtnAction(ui::View* sender);
  void lookCurrentGame(ui::View* sender);
  void topBtnOnCLick(ZVRoundButton& button);
  void leftBtnOnCLick(ZVRoundButton& button);
  void rightBtnOnCLick(ZVRoundButton& button);

  // ---- What the page shows ----
  const std::shared_ptr<ui::ImageView>& pigIMage() const { return pigIMage_; }
  const std::shared_ptr<ui::Label>& nameLB() const { return nameLB_; }
  const std::shared_ptr<ui::Label>& heightNum() const { return heightNum_; }
  const std::shared_ptr<BarView>& barView() const { return barView_; }
  // Top left, bottom left, top right, bottom right.
  const std::vector<std::shared_ptr<ui::Label>>& tagViews() const { return tagViews_; }
  // The mark on the pig and the line to the word of each tag place, in the same order.
  const std::vector<std::shared_ptr<ui::ImageView>>& tagMarks() const { return tagMarks_; }
  const std::vector<std::shared_ptr<ui::ImageView>>& tagLines() const { return tagLines_; }
  const std::shared_ptr<ui::Label>& titleLB() const { return titleLB_; }
  const std::shared_ptr<ZVRoundButton>& talkBtn() const { return talkBtn_; }
  const std::shared_ptr<ui::Label>& talkBtnLB() const { return talkBtnLB_; }
  const std::shared_ptr<ZVRoundButton>& toukuiBtn() const { return toukuiBtn_; }
  const std::shared_ptr<ui::Label>& toukuiIMageBtnLB() const { return toukuiIMageBtnLB_; }
  // Built but placed nowhere.
  const std::shared_ptr<ZVRoundButton>& shareBtn() const { return shareBtn_; }
  bool isMine() const { return isMine_; }
  float maxWeigth() const { return maxWeigth_; }

 private:
  std::shared_ptr<ui::Label> addTagLabel(const ui::Rect& frame);
  // Hides the mark and line of every tag place without a word.
  void showTagMarks();

  PigViewDelegate* delegate_ = nullptr;
  // Held only here: the buttons' blocks see the page through a weak copy of it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  std::shared_ptr<ui::ImageView> mainBackView_;
  std::shared_ptr<ui::View> emtyView_;
  std::shared_ptr<ui::ImageView> pigIMage_;
  std::shared_ptr<ui::Label> nameLB_;
  std::shared_ptr<ui::Label> heightNum_;
  std::shared_ptr<BarView> barView_;
  std::shared_ptr<ui::Label> leftUPLineLB_;
  std::shared_ptr<ui::Label> leftDownLineLB_;
  std::shared_ptr<ui::Label> rightUpLineLB_;
  std::shared_ptr<ui::Label> rightDownLineLB_;
  std::vector<std::shared_ptr<ui::Label>> tagViews_;
  std::vector<std::shared_ptr<ui::ImageView>> tagMarks_;
  std::vector<std::shared_ptr<ui::ImageView>> tagLines_;
  std::shared_ptr<ui::Label> titleLB_;
  std::shared_ptr<ui::View> bottomView_;
  std::shared_ptr<ZVRoundButton> shareBtn_;
  std::shared_ptr<ZVRoundButton> toukuiBtn_;
  std::shared_ptr<ZVRoundButton> talkBtn_;
  std::shared_ptr<ui::Label> talkBtnLB_;
  std::shared_ptr<ui::Label> toukuiIMageBtnLB_;
  bool isMine_ = true;
  float maxWeigth_ = 0;
};
