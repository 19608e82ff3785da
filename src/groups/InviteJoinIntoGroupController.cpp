/*
 * Runs the inherited invitation for a group that already exists. The base class drives the sweep,
 * the ring and the timers and calls the overrides here for the request, the texts and the ending.
 * Instead of opening a further page, the ending asks for confirmation, sends the counter to the
 * server and pops the screen. The group id must be set before the view loads, because the base's
 * viewDidLoad already leads to the request for candidates.
 */
#include "groups/InviteJoinIntoGroupController.h"

#include <fmt/format.h>

#include "base/Queue.h"
#include "app/MImageCache.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/ProgressHUD.h"

// The base call has to come first: it creates nextStepBtn_, whose picture is replaced here.
void InviteJoinIntoGroupController::viewDidLoad() {
  InviteManViewController::viewDidLoad();
  nextStepBtn_->setImage(MImageCache::sharedImageCache().imageFromKey("finishInvite02"), ui::ControlState::Normal);
}

// The base call also sets the background colour, which stays; only its title is replaced.
void InviteJoinIntoGroupController::setTitleTextMsg() {
  InviteManViewController::setTitleTextMsg();
  setTopViewWithTitle("邀请成员", true);
}

void InviteJoinIntoGroupController::imageNew() {
  nextStepBtn_->setImage(MImageCache::sharedImageCache().imageFromKey("finishInvite01"), ui::ControlState::Normal);
}

void InviteJoinIntoGroupController::getNearByDataByNetWithType(const std::string&) {
  getNearByDataByNetWithTypeRequestMethod(base::Json{{"groupId", groupId_}}, RequestCode::kGroupManagement350, false);
}

// The type is ignored because the group id takes its place. Coordinates go as text with six
// decimals, so 31.2304167 is sent as "31.230417". The final true says that the sweep is already
// turning since the search for the position.
void InviteJoinIntoGroupController::getNearByDataByNetWithTypeLatLon(const std::string&, double lat, double lon) {
  getNearByDataByNetWithTypeRequestMethod(
      base::Json{
          {"groupId", groupId_}, {"latitude", fmt::format("{:.6f}", lat)}, {"longitude", fmt::format("{:.6f}", lon)}},
      RequestCode::kGroupManagement350, true);
}

void InviteJoinIntoGroupController::nextPageBtnOnProcess1() {
  auto alert = std::make_shared<ui::AlertView>("温馨提示", "请点击上方“邀请”", std::weak_ptr<ui::AlertViewDelegate>(),
                                               "确定");
  alert->show();
}

// Replaces the base's push of the next page. A full ring and an exhausted list of candidates end
// here too, so both put the same question.
void InviteJoinIntoGroupController::nextPageBtnOnProcess2() {
  showTaggedAlert("温馨提示", fmt::format("您邀请了{}人,完成邀请并返回", manNum_), kFinishTag, "取消", {"确定"});
}

void InviteJoinIntoGroupController::imageEmptyMsg() { nextPageBtnOnProcess2(); }

void InviteJoinIntoGroupController::processCompleteMsg() { nextPageBtnOnProcess2(); }

void InviteJoinIntoGroupController::progressNotCompleteMsg() {
  showTaggedAlert("温馨提示", fmt::format("您邀请了{}人,是否完成邀请", manNum_), kStillInvitingIntoTag, "继续邀请",
                  {"确定"});
}

// Cancelling the finish question leaves without sending anything, while cancelling the other one
// carries on inviting. Unlike in the base class, the network and position alerts leave the user on
// this screen.
void InviteJoinIntoGroupController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  const bool cancel = buttonIndex == alert.cancelButtonIndex();
  switch (alert.tag()) {
    case kFinishTag:
      if (cancel)
        popScreen();
      else
        startToInviteIntoGroup();
      return;
    case kStillInvitingIntoTag:
      if (cancel)
        resumeToInvite();
      else
        startToInviteIntoGroup();
      return;
    case kNoCandidatesTag:
      popScreen();
      return;
    case kNoNetworkTag:
    case kNoPositionTag:
      return;
    default:
      InviteManViewController::clickedButtonAtIndex(alert, buttonIndex);
  }
}

// The handlers hold the page weakly, so an answer that arrives after it is gone does nothing. Both
// answers move to the main queue before touching the views. Success pops the screen; failure only
// reports the error, so the user stays here with the counter unchanged.
void InviteJoinIntoGroupController::startToInviteIntoGroup() {
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto page = [weak] { return std::static_pointer_cast<InviteJoinIntoGroupController>(weak.lock()); };
  RequestForResultManager::singleton().requestResult(
      base::Json{{"groupId", groupId_}, {"amount", std::to_string(manNum_)}},
      [page] {
        if (auto self = page()) self->hud->show(true);
      },
      RequestCode::kGroupManagement351,
      [page](const io::HttpOperationRef&, const base::Json&) {
        base::Queue::main().async([page] {
          auto self = page();
          if (!self) return;
          self->hud->hide(true);
          self->showMessageWindowWithContent("邀请完成", 0);
          self->popScreen();
        });
      },
      [page](const io::HttpOperationRef&, const base::Json& error) {
        base::Queue::main().async([page, error] {
          auto self = page();
          if (!self) return;
          self->hud->hide(true);
          self->showErrorMsg(error);
        });
      },
      className());
}
