/*
 * Loads candidates, shows them in groups while a ring counts, and passes the final count to the
 * next page. Loading starts from viewDidLoad, after a position fix for the same-city look, and
 * fills dataArray_. The ring and the view of heads then drive the page through their delegate
 * calls: one starts the invitation and reports the count and progress, the other moves groupIndex_
 * on. Alerts steer the rest, each answer being told by its tag. Pausing keeps the timers for a
 * later resume, while stopping ends them for good.
 */
#include "groups/InviteManViewController.h"

#include <numbers>

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Queue.h"
#include "base/Timer.h"
#include "discover/location/LocationManager.h"
#include "groups/BuildGroupViewController.h"
#include "app/MImageCache.h"
#include "net/NetManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/RequestTaskService.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

namespace {

// One row of the look table: view is the page's background, while track and progress colour the
// ring.
struct InviteLook {
  const char* title;
  ui::Color view;
  ui::Color track;
  ui::Color progress;
  const char* pictures[4];
};

// The rows must stay in the order of groupType's results. An index outside 0 to 3 falls back to
// the first row.
const InviteLook& inviteLook(int64_t look) {
  static const InviteLook looks[] = {
      {"邀请同城玩家", ui::Color::rgb255(72, 30, 111), ui::Color::rgb255(72, 38, 122), ui::Color::rgb255(17, 190, 233),
       {"Y_sameCity", "SS_sameCity", "I_sameCity", "S_sameCity"}},
      {"邀请同服玩家", ui::Color::rgb255(201, 153, 84), ui::Color::rgb255(201, 153, 84),
       ui::Color::rgb255(255, 226, 185), {"Y_sameFuwuqi", "SS_sameFuwwuqi", "I_sameFuwuqi", "S_sameFuwuqi"}},
      {"邀请同阶玩家", ui::Color::rgb255(17, 64, 113), ui::Color::rgb255(17, 64, 113), ui::Color::rgb255(17, 190, 233),
       {"Y_sameJie", "SS_sameJie", "I_sameJie", "S_sameJie"}},
      {"邀请我的粉丝", ui::Color::rgb255(68, 136, 79), ui::Color::rgb255(68, 136, 79), ui::Color::rgb255(130, 231, 147),
       {"Y_sameFans", "SS_sameFans", "I_sameFans", "S_sameFans"}},
  };
  return looks[look >= 0 && look < 4 ? look : 0];
}

std::shared_ptr<ui::Image> invitePicture(const std::string& name) {
  return MImageCache::sharedImageCache().imageFromKey(name);
}

}  // namespace

// The ring and the heads view were given a plain pointer to this page and may outlive it, so they
// are stopped and their delegates cleared. The timers are invalidated so that they do not go on
// firing without the page.
InviteManViewController::~InviteManViewController() {
  if (timer_) timer_->invalidate();
  if (sweepTimer_) sweepTimer_->invalidate();
  if (circle_) {
    circle_->stop();
    circle_->setDelegate(nullptr);
  }
  if (cccs_) {
    cccs_->stopCircle();
    cccs_->setDelegate(nullptr);
  }
}

// Works only once a shared_ptr owns the page, so it must not be called from the constructor or the
// destructor.
std::weak_ptr<InviteManViewController> InviteManViewController::weakSelf() {
  return std::static_pointer_cast<InviteManViewController>(shared_from_this());
}

// Translates the type into a row of the look table; the two numberings differ. A shiptypeCount_ of
// 1 gives look 3, the fans, and 3 gives look 1, the same server. Requests carry shiptypeCount_
// itself, so the two must not be swapped.
int64_t InviteManViewController::groupType() const {
  switch (shiptypeCount_) {
    case 3: return 1;
    case 2: return 2;
    case 1: return 3;
    default: return 0;
  }
}

std::string InviteManViewController::lookTitle() const { return inviteLook(groupType()).title; }

std::vector<std::string> InviteManViewController::getImageArr(int64_t look) {
  const auto& pictures = inviteLook(look).pictures;
  return {pictures[0], pictures[1], pictures[2], pictures[3]};
}

ui::Color InviteManViewController::getBackColor(int64_t look) { return inviteLook(look).track; }
ui::Color InviteManViewController::getProceseeColor(int64_t look) { return inviteLook(look).progress; }
ui::Color InviteManViewController::viewColor(int64_t look) { return inviteLook(look).view; }

// The order matters: loading comes last because it uses the button, the ring and the sweep picture
// created before it. On a 320 by 480 screen the sweep is 280 wide and sits at (20, 100). It lies
// above the ring, so its touches are switched off to let taps through to the centre.
void InviteManViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTitleTextMsg();
  DetectNetwork();
  dataArray_.clear();
  buildVIew();
  const ui::Size screen = ui::Screen::main().size();
  const double side = screen.width - 40;
  view1_ = std::make_shared<ui::ImageView>(
      ui::Rect::make((screen.width - side) / 2, (screen.height - side) / 2, side, side));
  view1_->setImage(invitePicture("Circle3_03"));
  view1_->setBackgroundColor(ui::Color::clear());
  view1_->setUserInteractionEnabled(false);
  view()->addSubview(view1_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  initInviteUserList();
}

// Also runs on the return from a pushed page, and so restarts what nextStepAction or
// userHeadOnCLick paused. On the first appearance there is no group timer yet, which resumeTimer
// allows for.
void InviteManViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  resumeToInvite();
}

void InviteManViewController::setTitleTextMsg() {
  setTopViewWithTitle(lookTitle(), true);
  view()->setBackgroundColor(viewColor(groupType()));
}

// Only shows the alert. The callers carry on without waiting for the answer.
void InviteManViewController::DetectNetwork() {
  if (isEnableNetwork()) return;
  showTaggedAlert("提示", "检查不到网络，无法进行下一步", kNoNetworkTag, "知道了");
}

// Background, heads and ring are squares around the same centre, added from back to front. At 320
// by 480 they are 278, 310 and 108 wide, and the ring sits at (106, 186).
void InviteManViewController::buildVIew() {
  const ui::Size screen = ui::Screen::main().size();
  const double W = screen.width;
  const double H = screen.height;
  const int64_t look = groupType();
  const auto pictures = getImageArr(look);
  auto background = std::make_shared<ui::ImageView>(
      ui::Rect::make(21, (H - (W - 42)) / 2, W - 42, W - 42));
  background->setImage(invitePicture(pictures[0]));
  view()->addSubview(background);

  cccs_ = std::make_shared<ZVImageCircleView>(ui::Rect::make(5, (H - (W - 10)) / 2, W - 10, W - 10));
  cccs_->setPType(std::to_string(shiptypeCount_));
  cccs_->setDelegate(this);
  view()->addSubview(cccs_);

  // The ring takes the second and third pictures; the fourth is put on its centre by endAnimation
  // once loading ends.
  circle_ = std::make_shared<CircularProgressView>(ui::Rect::make((W - 108) / 2, (H - 108) / 2, 108, 108),
                                                   getBackColor(look), getProceseeColor(look), 3, pictures[1],
                                                   pictures[2]);
  circle_->setDelegate(this);
  view()->addSubview(circle_);

  auto weak = weakSelf();
  nextStepBtn_ = std::make_shared<ui::Button>(ui::Rect::make((W - 275) / 2, H - startX - 16, 275, 41));
  nextStepBtn_->setImage(invitePicture("addGroupInfo2"), ui::ControlState::Normal);
  // The page owns the button, so a strong pointer in its handler would keep both alive for ever.
  nextStepBtn_->addTarget(
      [weak](ui::Control&) {
        if (auto page = weak.lock()) page->nextStepAction();
      },
      ui::ControlEvents::TouchUpInside);
  view()->addSubview(nextStepBtn_);

  // As wide as the screen allows, so that the server's status text shows whole.
  stateLabel_ = std::make_shared<ui::Label>(ui::Rect::make(20, startX + 10, W - 40, 30));
  stateLabel_->setFont(ui::Font::systemFont(14));
  stateLabel_->setTextColor(ui::Color::whiteColor());
  stateLabel_->setTextAlignment(ui::TextAlignment::Center);
  stateLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(stateLabel_);
}

// Look 0 needs the device's position before it can ask for candidates; the other looks ask at
// once. The position is also stored, because the next page receives it.
void InviteManViewController::initInviteUserList() {
  if (groupType() != 0) {
    getNearByDataByNetWithType(std::to_string(shiptypeCount_));
    return;
  }
  auto weak = weakSelf();
  locationAction([weak](double lat, double lon) {
    auto page = weak.lock();
    if (!page) return;
    page->latitude_ = lat;
    page->longitude_ = lon;
    page->getNearByDataByNetWithTypeLatLon(std::to_string(page->shiptypeCount_), lat, lon);
  });
}

// The sweep starts here so that it already turns during the search for a position. That is why the
// request that follows is made with location set to true and does not start it again.
void InviteManViewController::locationAction(std::function<void(double latitude, double longitude)> located) {
  startAnimation();
  auto weak = weakSelf();
  LocationManager::sharedInstance().startLocation(std::move(located), [weak](const device::LocationError&) {
    auto page = weak.lock();
    if (!page) return;
    page->endAnimation();
    page->showTaggedAlert("提示", "您的手机尚未开启定位，开启之后才能创建同城群", kNoPositionTag, "知道了");
  });
}

void InviteManViewController::getNearByDataByNetWithType(const std::string& type) {
  getNearByDataByNetWithTypeLocation(
      base::Json{{"groupType", type}, {"gameid", gameid_}, {"characterId", characterId_}}, false);
}

void InviteManViewController::getNearByDataByNetWithTypeLatLon(const std::string& type, double lat, double lon) {
  getNearByDataByNetWithTypeLocation(base::Json{{"groupType", type},
                                                {"gameid", gameid_},
                                                {"characterId", characterId_},
                                                {"lat", fmt::format("{:.6f}", lat)},
                                                {"lng", fmt::format("{:.6f}", lon)}},
                                     true);
}

void InviteManViewController::getNearByDataByNetWithTypeLocation(const base::Json& params, bool location) {
  getNearByDataByNetWithTypeRequestMethod(params, RequestCode::kGroupManagement341, location);
}

// The ring's centre is disabled while the request runs, and endAnimation enables it again after
// either answer. Answers are handled on the main queue, where the page is looked up anew in case
// it has gone meanwhile. After a failure, or an answer that is not an array, dataArray_ stays as
// it was; if it is empty, a tap on the centre leads to the alert about missing candidates.
void InviteManViewController::getNearByDataByNetWithTypeRequestMethod(const base::Json& params,
                                                                      const std::string& code, bool location) {
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak, location] {
        auto page = weak.lock();
        if (!page) return;
        page->circle_->centerBtn()->setEnabled(false);
        if (!location) page->startAnimation();
      },
      code,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        base::Queue::main().async([weak, entity] {
          auto page = weak.lock();
          if (!page) return;
          page->endAnimation();
          page->nextStepBtn_->setEnabled(true);
          if (entity.is_array()) page->setData(entity);
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        base::Queue::main().async([weak, error] {
          auto page = weak.lock();
          if (!page) return;
          page->endAnimation();
          page->nextStepBtn_->setEnabled(true);
          page->showErrorMsg(error);
        });
      },
      className());
}

// An empty list changes nothing. Otherwise the new groups replace the old ones, and the status
// text is taken from the first candidate's "show" field.
void InviteManViewController::setData(const base::Json& list) {
  if (!list.is_array() || list.empty()) return;
  dataArray_ = fenzu(list);
  setLabel(GameCommon::fieldText(list[0], "show"));
}

// Keeps the server's order and opens a new group at every seventh entry: 16 candidates give groups
// of 7, 7 and 2.
std::vector<base::Json> InviteManViewController::fenzu(const base::Json& list) {
  std::vector<base::Json> groups;
  if (!list.is_array()) return groups;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i % kGroupSize == 0) groups.push_back(base::Json::array());
    groups.back().push_back(list[i]);
  }
  return groups;
}

void InviteManViewController::setLabel(const std::string& text) { stateLabel_->setText(text); }

// Shows a single step of the sweep and sets a one-shot timer for the next. goAnimation adds the
// turn and calls back here, so the two form a loop that runs until sweeping_ is cleared.
void InviteManViewController::startAnimation() {
  nextStepBtn_->setEnabled(false);
  sweeping_ = true;
  auto weak = weakSelf();
  auto sweep = view1_;
  const double radians = angle_ * std::numbers::pi / 180;
  ui::View::animate(kSweepStep, [sweep, radians] { sweep->setTransform(ui::AffineTransform::rotation(radians)); });
  // The next step when this turn has been shown.
  if (sweepTimer_) sweepTimer_->invalidate();
  sweepTimer_ = base::Timer::scheduled(kSweepStep, false, [weak](base::Timer&) {
    if (auto page = weak.lock()) page->goAnimation();
  });
}

void InviteManViewController::goAnimation() {
  if (!sweeping_) return;
  // Gives up after 500 turns of 10 degrees at 0.05 s each, about 25 s. The request is not
  // cancelled, so a late answer is still taken in.
  if (angle_ >= kSweepEnd) {
    sweeping_ = false;
    nextStepBtn_->setEnabled(true);
    view1_->removeFromSuperview();
    return;
  }
  angle_ += kSweepTurn;
  startAnimation();
}

// Clearing sweeping_ first makes a step that is still due return at once from goAnimation. The
// next-step button is left alone here; the request handlers enable it themselves.
void InviteManViewController::endAnimation() {
  sweeping_ = false;
  if (sweepTimer_) sweepTimer_->invalidate();
  view1_->layer()->removeAllAnimations();
  view()->layer()->removeAllAnimations();
  view1_->removeFromSuperview();
  circle_->centerBtn()->setEnabled(true);
  circle_->centerBtn()->setImage(invitePicture(getImageArr(groupType())[3]), ui::ControlState::Normal);
}

// The first group is shown directly because the repeating timer fires only after 5.5 s, with
// further turns at 11 s, 16.5 s and so on. An earlier timer is dropped so that a second start does
// not double the pace.
void InviteManViewController::startInvite() {
  if (dataArray_.empty()) {
    emptyPeopleCount();
    return;
  }
  stateLabel_->setHidden(true);
  DetectNetwork();
  changeImage();
  if (timer_) timer_->invalidate();
  auto weak = weakSelf();
  timer_ = base::Timer::scheduled(kGroupInterval, true, [weak](base::Timer&) {
    if (auto page = weak.lock()) page->changeImage();
  });
  imageNew();
}

void InviteManViewController::imageNew() { nextStepBtn_->setImage(invitePicture("addGroupInfo"), ui::ControlState::Normal); }

// Passing the last group is allowed and does nothing: 16 candidates give indexes 0 to 2, so index
// 3 is ignored. The index is not advanced here.
void InviteManViewController::changeImage() {
  if (groupIndex_ < 0 || static_cast<size_t>(groupIndex_) >= dataArray_.size()) return;
  cccs_->buttonSetImage(dataArray_[static_cast<size_t>(groupIndex_)], groupIndex_);
}

// The only place where the index moves on. If the timer fires before this call, the same group is
// handed over again.
void InviteManViewController::cricleEnd() { ++groupIndex_; }

void InviteManViewController::cricleStop(int64_t) { cirleImageHaveEmpty(); }

// The ring is told that the heads have run out before stopToInvite stops it. The order matters
// because stopping also drops the group timer.
void InviteManViewController::cirleImageHaveEmpty() {
  circle_->imageEmpty();
  stopToInvite();
}

// The values are stored before the message because its text, and later the next page, read
// manNum_.
void InviteManViewController::imageEmptySoCurrentNum(int64_t num, float process) {
  manNum_ = num;
  circleProcess_ = process;
  imageEmptyMsg();
}

// A report below 1, such as 0.4, only asks how to go on and stops nothing. From 1 upwards the
// heads and the group timer are stopped before the closing message.
void InviteManViewController::updateProgressViewWithNum(int64_t num, float process) {
  manNum_ = num;
  circleProcess_ = process;
  if (process < 1) {
    progressNotCompleteMsg();
    return;
  }
  cccs_->stopCircle();
  if (timer_) timer_->invalidate();
  processCompleteMsg();
}

// Everything is paused before the decision so that the counter rests while an alert is open.
// Answering with a resume, or coming back from a pushed page, sets it going again.
void InviteManViewController::nextStepAction() {
  pauseTimer();
  circle_->pauseTimer();
  cccs_->pauseTimer();
  inToNextPage();
}

// circleProcess_ is the last value the ring reported through its delegate calls, not a live
// reading. At 0 the user is told that nothing has started, and from 1 upwards the next page opens.
void InviteManViewController::inToNextPage() {
  if (circleProcess_ <= 0) {
    nextPageBtnOnProcess1();
    return;
  }
  if (circleProcess_ >= 1) {
    if (timer_) timer_->invalidate();
    circle_->stop();
    nextPageBtnOnProcess2();
    return;
  }
  if (timer_ && timer_->isValid()) return;
  // Reached part of the way through once the group timer has ended, for example at 0.6 after
  // stopToInvite. A counter of 0 is accepted too.
  if (manNum_ >= 0) nextPageBtnOnProcess2();
}

void InviteManViewController::nextPageBtnOnProcess1() {
  showTaggedAlert("温馨提示", "尚未开始邀请，无法下一步", kNotStartedTag, "知道了");
}

// Passes on shiptypeCount_, not the look. The position is still 0, 0 unless a same-city search
// stored one.
void InviteManViewController::nextPageBtnOnProcess2() {
  auto next = std::make_shared<BuildGroupViewController>();
  next->setNumStr(std::to_string(manNum_));
  next->setGameId(gameid_);
  next->setCharacterId(characterId_);
  next->setGroupType(std::to_string(shiptypeCount_));
  next->setLongtitude(longitude_);
  next->setLatitude(latitude_);
  if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}

void InviteManViewController::progressNotCompleteMsg() {
  showTaggedAlert("温馨提示", fmt::format("您已邀请了{}人", manNum_), kStillInvitingTag, "继续邀请", {"下一步"});
}

// Offers one button and does not go on by itself. The user taps the next-step button afterwards,
// and inToNextPage then finds the progress at 1.
void InviteManViewController::processCompleteMsg() {
  showTaggedAlert("温馨提示", fmt::format("您共邀请了{}人,赶快去完善资料吧", manNum_), kRingFullTag, "知道了");
}

void InviteManViewController::imageEmptyMsg() {
  showTaggedAlert("温馨提示", fmt::format("您邀请了{}人，是否进行完善群信息", manNum_), kExhaustedTag, "取消",
                  {"确定"});
}

void InviteManViewController::emptyPeopleCount() {
  showTaggedAlert("温馨提示", "没有合适的人选进行邀请", kNoCandidatesTag, "返回上一页");
}

// Pauses rather than stops, so that viewWillAppear can carry on the invitation when the user
// returns from the profile. The registry's result is checked before it is pushed.
void InviteManViewController::userHeadOnCLick(ZVImageCircleView&, const std::string& userId) {
  pauseTimer();
  circle_->pauseTimer2();
  cccs_->pauseTimer();
  auto page = ScreenRegistry::make("NewUserInfoController", base::Json{{"userId", userId}, {"className", className()}});
  if (auto* navigation = navigationController(); navigation && page) navigation->pushViewController(page, true);
}

void InviteManViewController::pauseTimer() {
  if (timer_ && timer_->isValid()) timer_->pauseTimer();
}

void InviteManViewController::resumeTimer() {
  if (timer_ && timer_->isValid()) timer_->resumeTimer();
}

// Also clears the pointer, so later pause and resume calls find nothing to act on.
void InviteManViewController::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// The null checks matter because the ring and the heads view do not exist until buildVIew has run.
void InviteManViewController::resumeToInvite() {
  resumeTimer();
  if (circle_) circle_->resumeTimer();
  if (cccs_) cccs_->resumeTimer();
}

// Leaves manNum_, circleProcess_ and groupIndex_ untouched, so the next page can still be given
// the count.
void InviteManViewController::stopToInvite() {
  stopTimer();
  if (circle_) circle_->stop();
  if (cccs_) cccs_->stopCircle();
}

void InviteManViewController::showErrorMsg(const base::Json& failure) {
  // A transport failure is a dictionary without the server's message: the network's word.
  if (!NetManager::isErrorDictionary(failure)) {
    showMessageWithContent("网络异常，请检查网络");
    return;
  }
  // A failure with this code is passed over without a message.
  if (GameCommon::fieldText(failure, "failErrorCode") == "100001") return;
  auto alert = std::make_shared<ui::AlertView>("提示", GameCommon::fieldText(failure, "failMessage"),
                                               std::weak_ptr<ui::AlertViewDelegate>(), "确定");
  alert->show();
}

// The invitation is stopped before the screen goes. Requests are cleared by the same class name
// they were made under.
void InviteManViewController::backButtonClick(ui::Control*) {
  stopToInvite();
  popScreen();
  RequestTaskService::singleton().clearRequest(className());
}

void InviteManViewController::popScreen() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Makes the page the alert's delegate, so a new tag needs its own case in clickedButtonAtIndex, or
// the answer falls through to the base class. With no other titles the alert has just the cancel
// button.
std::shared_ptr<ui::AlertView> InviteManViewController::showTaggedAlert(const std::string& title,
                                                                       const std::string& message, int64_t tag,
                                                                       const std::string& cancel,
                                                                       std::vector<std::string> others) {
  auto alert = std::make_shared<ui::AlertView>(title, message,
                                               std::shared_ptr<ui::AlertViewDelegate>(weakSelf().lock()), cancel,
                                               std::move(others));
  alert->setTag(tag);
  alert->show();
  return alert;
}

void InviteManViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  const bool cancel = buttonIndex == alert.cancelButtonIndex();
  switch (alert.tag()) {
    case kNoNetworkTag:
    case kNoPositionTag:
    case kNoCandidatesTag:
      popScreen();
      return;
    case kNotStartedTag:
    case kRingFullTag:
      resumeToInvite();
      return;
    // The cancel button reads "继续邀请" here, so cancelling means carrying on. The other button stops
    // everything before the push, leaving no group timer to resume on return.
    case kStillInvitingTag:
      if (cancel) {
        resumeToInvite();
      } else {
        stopToInvite();
        nextPageBtnOnProcess2();
      }
      return;
    // No candidates are left, so the invitation is stopped whichever button was tapped; the answer
    // only decides between going back and going on.
    case kExhaustedTag:
      stopToInvite();
      if (cancel)
        popScreen();
      else
        nextPageBtnOnProcess2();
      return;
    default:
      BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
  }
}
