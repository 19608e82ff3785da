/*
 * Declares a screen whose account id is stored by a setter and whose subscription state and views
 * are kept as members. Requests, taps and layout are separate methods that share this state, and
 * the accessors expose it read-only. The class is the delegate of its action sheet and has a
 * second handler of the same name for alerts. Since construction builds no views, the view
 * accessors return null until the screen has created them.
 */
#pragma once
// The detail screen of one public account ("游戏公众号详情"): its head, introduction, theme and
// author, the subscription ("359"/"362"), the receive switch ("361"), the report and the history
// row. The opener sets channelId and pushes it.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "ui/ActionSheet.h"

namespace ui {
class Button;
class ImageView;
class Label;
class ScrollView;
class Switch;
class View;
}  // namespace ui

class ChannelViewController : public BaseViewController, public ui::ActionSheetDelegate {
 public:
  static constexpr const char* kTitle = "游戏公众号详情";
  static constexpr const char* kSubscribe = "订阅";
  static constexpr const char* kEnter = "进入公众号";
  // Where the rows stand with a one-line introduction.
  static constexpr double kThemeTop = 193;
  // 92 below kThemeTop (285 - 193). Both hold for the same one-line introduction, so moving one
  // without the other changes the space between the rows.
  static constexpr double kLowerRowTop = 285;

  ChannelViewController() = default;
  ~ChannelViewController() override;

  const std::string& channelId() const { return channelId_; }
  // Only stores the id and starts no request, so the id has to be in place before anything that
  // reads it runs.
  void setChannelId(std::string value) { channelId_ = std::move(value); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

  // ---- Requests ----
  void getInfoFromNet();
  void dingYue();
  void setAcceptChannelInfoState(bool receive);
  void cancleDingYue();

  // ---- Taps ----
  void didDingyueBtnAction();
  void changeChannelInfoState();
  void autherTap();
  void libaryTap();
  void cleanBtnClick();
  void clickedButtonAtIndex(ui::ActionSheet& sheet, int64_t buttonIndex) override;
  // Told apart from the sheet handler only by the type of the first argument; the button indexes
  // of the two are unrelated.
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // Fills the screen from a "356" answer.
  void setViewFrame(const base::Json& info);

  // ---- State, read by tests ----
  bool isDingYue() const { return isDingYue_; }
  const std::string& chilId() const { return chilId_; }
  const std::string& ownUserId() const { return ownUserId_; }
  double introduceLBHeight() const { return introduceLBHeight_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& dateLabel() const { return dateLabel_; }
  const std::shared_ptr<ui::View>& themeRow() const { return themeRow_; }
  const std::shared_ptr<ui::View>& authorRow() const { return authorRow_; }
  const std::shared_ptr<ui::View>& switchRow() const { return switchRow_; }
  const std::shared_ptr<ui::View>& historyRow() const { return historyRow_; }
  const std::shared_ptr<ui::Switch>& receiveSwitch() const { return receiveSwitch_; }
  const std::shared_ptr<ui::Button>& dingyueButton() const { return dingyueButton_; }
  const std::shared_ptr<ui::Button>& moreButton() const { return moreButton_; }
  const std::shared_ptr<ui::ImageView>& ownerMark() const { return ownerMark_; }

 private:
  static constexpr int64_t kCancelAlertTag = 362;
  // For callbacks that can outlive the screen: holding this does not keep the screen alive, so it
  // has to be locked and tested before use.
  std::weak_ptr<ChannelViewController> weakSelf();
  base::Json accountParams() const;
  // Places the rows below the introduction for the measured height and the state.
  void layoutRows();
  // The label comes by address so that the caller's own pointer can be set, while the row itself
  // is the return value.
  std::shared_ptr<ui::View> makeRow(const std::string& title, std::shared_ptr<ui::Label>* value);
  void showSubscribedState(bool subscribed);

  std::string channelId_;
  std::string chilId_;
  std::string ownUserId_;
  // Starts false, so before an answer has set it, false does not yet tell that the user is
  // unsubscribed.
  bool isDingYue_ = false;
  double introduceLBHeight_ = 0;
  std::shared_ptr<ui::ScrollView> scrollView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::ImageView> gameIcon_;
  std::shared_ptr<ui::Label> dateLabel_;
  std::shared_ptr<ui::View> introRow_;
  std::shared_ptr<ui::Label> introLabel_;
  std::shared_ptr<ui::View> themeRow_;
  std::shared_ptr<ui::Label> themeLabel_;
  std::shared_ptr<ui::View> authorRow_;
  std::shared_ptr<ui::Label> authorLabel_;
  std::shared_ptr<ui::ImageView> ownerMark_;
  std::shared_ptr<ui::View> switchRow_;
  std::shared_ptr<ui::Switch> receiveSwitch_;
  std::shared_ptr<ui::View> historyRow_;
  std::shared_ptr<ui::Button> dingyueButton_;
  std::shared_ptr<ui::Button> moreButton_;
  // Held as members so that the sheet and the alert live on after the method that creates them
  // returns.
  std::shared_ptr<ui::ActionSheet> sheet_;
  std::shared_ptr<ui::AlertView> alert_;
};
