#pragma once
// The teammate profile of one character ("猪形象"), the user's own or another player's, with the
// judgements written about it below. Given by realm, character name and profile id (which may be
// empty: the profile is then looked up by name and realm). Once the profile is known the title
// says whose it is and the judgements load; a failed profile load leaves the screen after its
// alert. A judgement sent meanwhile adds 10 to the weight and reloads the judgements.

#include <memory>
#include <string>

#include "app/screen/BaseViewController.h"
#include "feed/base/BaseDynamicView.h"
#include "judging/feed/MPigView.h"
#include "judging/profile/BasePigView.h"

class OtherMPigView;

class OthersPigInfoViewController : public BaseViewController,
                                    public View1Delegate,
                                    public BasePigViewDelegate,
                                    public View4Delegate {
 public:
  static constexpr int64_t kErrorAlertTag = 123456789;

  OthersPigInfoViewController() = default;
  ~OthersPigInfoViewController() override;

  const std::string& ptmId() const { return ptmId_; }
  void setPtmId(std::string value) { ptmId_ = std::move(value); }
  const std::string& characterName() const { return characterName_; }
  void setCharacterName(std::string value) { characterName_ = std::move(value); }
  const std::string& realm() const { return realm_; }
  void setRealm(std::string value) { realm_ = std::move(value); }
  bool isMe() const { return isMe_; }
  void setIsMe(bool value) { isMe_ = value; }

  void viewDidLoad() override;
  // "tucaoSuccess": the weight rises by 10 and the judgements load again from the first page.
  void successTucao();

  // ---- The profile view ----
  void requestPigInfoSuccess(BasePigView& view, const base::Json& pigInfo) override;
  void requestPigInfoFaile(BasePigView& view, const base::Json& error) override;
  void tochaoOnClick(BasePigView& view) override;
  void toukuiOnClick(BasePigView& view) override;
  void lookCurrentGame(BasePigView& view) override;
  void shareToFriendCircleWithController(const std::shared_ptr<ui::ViewController>& controller) override;
  void intentToNextPage(BaseDynamicView& view, std::shared_ptr<ui::ViewController> controller, bool present) override;
  bool answersIntentToNextPage() const override { return true; }

  // The failed profile load's alert ("100001": none); its button leaves the screen.
  void showErrorMsg(const base::Json& error) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  const std::shared_ptr<OtherMPigView>& pigView() const { return pigView_; }
  const std::shared_ptr<ui::AlertView>& alert() const { return alert_; }

 private:
  void hideTabBar();

  std::string ptmId_;
  std::string characterName_;
  std::string realm_;
  bool isMe_ = false;
  std::shared_ptr<OtherMPigView> pigView_;
  std::shared_ptr<ui::AlertView> alert_;
};
