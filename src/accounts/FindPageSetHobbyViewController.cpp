#include "accounts/FindPageSetHobbyViewController.h"

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/NotificationCenter.h"
#include "accounts/ChannelViewController.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Color.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"

FindPageSetHobbyViewController::~FindPageSetHobbyViewController() {
  if (hobbyView_) hobbyView_->delegate = nullptr;
}

std::weak_ptr<FindPageSetHobbyViewController> FindPageSetHobbyViewController::weakHobby() {
  return std::static_pointer_cast<FindPageSetHobbyViewController>(shared_from_this());
}

void FindPageSetHobbyViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle(kTitle, true);
  const ui::Size screen = ui::Screen::main().size();
  hobbyView_ = std::make_shared<FindPageSetHobbyView>(ui::Rect::make(0, startX, screen.width, screen.height - startX));
  hobbyView_->setBackgroundColor(ui::Color::whiteColor());
  hobbyView_->delegate = this;
  view()->addSubview(hobbyView_);
  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  const base::Json params{{"gameid", TempData::sharedInstance().getGameid()}, {"userid", GameCommon::myUserId()}};
  auto weak = weakHobby();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, RequestCode::kPublicAccounts371,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        if (!self || !entity.is_array()) return;
        self->records_.clear();
        for (const auto& record : entity) self->records_.push_back(base::makeJsonRef(record));
        self->noted_ = FindPageSetHobbyView::chosenIds(self->records_);
        self->hobbyView_->setDataForCollectionView(self->records_);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      },
      className());
}

void FindPageSetHobbyViewController::didDingYueAction(const std::string& ids) {
  if (!noted_.empty() && ids == noted_) {
    showMessageWithContent(kDoneText);
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  const std::string gameId = TempData::sharedInstance().getGameid();
  if (GameCommon::isEmtity(gameId)) return;
  const base::Json params{{"chlId", ids}, {"userId", GameCommon::myUserId()}, {"gameid", gameId}};
  auto weak = weakHobby();
  RequestForResultManager::singleton().requestResult(
      params, [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kPublicAccounts372,
      [weak](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
        self->showMessageWithContent(kDoneText);
        base::NotificationCenter::defaultCenter().post("NewDingYue");
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

void FindPageSetHobbyViewController::didItem(const std::string& channelId) {
  auto channel = std::make_shared<ChannelViewController>();
  channel->setChannelId(channelId);
  if (auto* navigation = navigationController()) navigation->pushViewController(channel, true);
}
