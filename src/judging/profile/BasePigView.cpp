/*
 * Runs a profile from request to screen. setPigImage builds the parameters, fills the page from
 * the store or covers it with the animation, and on an answer saves, caches and shows the profile
 * before telling the host. setPigInfo records the id and name that sharing relies on later, so the
 * rank request, the share count and the link all speak of the profile last shown. The guide, the
 * placeholder and the animation are overlays that exist only while visible, and a null pointer
 * means hidden. Taps on the page or guide are passed to the host, except sharing, which is handled
 * here.
 */
#include "judging/profile/BasePigView.h"

#include "app/GameCommon.h"
#include "base/Log.h"
#include "base/Queue.h"
#include "base/UserDefaults.h"
#include "judging/profile/PigAnimation.h"
#include "net/AppServer.h"
#include "net/RequestForResultManager.h"
#include "render/Snapshot.h"
#include "sdk/Analytics.h"
#include "sdk/QQ.h"
#include "sdk/WeChat.h"
#include "sdk/Weibo.h"
#include "store/DataStoreManager.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "web/ShareToOther.h"

using base::Json;

BasePigView::BasePigView(const ui::Rect& frame) : BasePigView(frame, true) {}

BasePigView::BasePigView(const ui::Rect& frame, bool isMe) : BaseDynamicView(frame) {
  setIsMe(isMe);
  buildTopView(isMe);
  // This overlay covers the page while clickShareBtn waits for the rank.
  auto overlay = std::make_shared<ui::ProgressHUD>(*this);
  addSubview(overlay);
  setHud(overlay);
}

// The page keeps a plain pointer to this view and is handed out as a shared pointer, so it may
// live longer; clearing the delegate stops it from calling a destroyed view.
BasePigView::~BasePigView() {
  if (pigAnimationView_) pigAnimationView_->hide();
  if (pigMainView_) pigMainView_->setDelegate(nullptr);
}

void BasePigView::buildTopView(bool isMe) {
  const double width = ui::Screen::main().size().width;
  pigMainView_ = std::make_shared<PigView>(ui::Rect::make(0, 0, width, isMe ? kMyPageHeight : kOtherPageHeight), isMe);
  pigMainView_->setDelegate(this);
}

// ---- Character change and loading ----

void BasePigView::changCharacter(const Json& character) {
  if (GameCommon::fieldText(character, "gameid") == "2") {
    hideEmtyView();
    // Only the presence of the key counts, not its value: without it the guide is shown and
    // nothing is requested.
    if (base::UserDefaults::standard().hasKey(kTookPhotoKey)) {
      setPigImage(character);
    } else {
      showGuideView();
    }
    return;
  }
  // Both calls do nothing when their overlay is already in the wanted state, so repeated changes
  // to unsupported games are harmless.
  hideGuideView();
  showEmtyView();
}

void BasePigView::setPigImage(const Json& character) {
  if (!character.is_object()) return;
  const std::string gameId = GameCommon::fieldText(character, "gameid");
  // A character without a game id cannot be looked up, so it ends here without a request and
  // leaves the page as it was.
  if (GameCommon::isEmtity(gameId)) return;
  setPigImage(Json{{"characterId", GameCommon::fieldText(character, "id")},
                   {"gameid", gameId},
                   {"userid", GameCommon::myUserId()}},
              kProfileRequest);
}

// The parameters also choose the stored copy: with a "gameid" it is found by character and game,
// otherwise by "ptmId", and failing that by character name and realm.
void BasePigView::setPigImage(const Json& params, const std::string& requestCode) {
  const std::string characterId = GameCommon::fieldText(params, "characterId");
  const std::string gameId = GameCommon::fieldText(params, "gameid");
  // The weak copy expires with the view. Each callback tests it before touching a member, because
  // the captured this does not keep the view alive.
  std::weak_ptr<bool> life = alive_;

  auto prepare = [this, life, params, characterId, gameId] {
    if (life.expired()) return;
    Json stored;
    if (!GameCommon::isEmtity(gameId)) {
      stored = DataStoreManager::getPigInfo(characterId, gameId);
    } else {
      const std::string ptmId = GameCommon::fieldText(params, "ptmId");
      stored = GameCommon::isEmtity(ptmId)
                   ? DataStoreManager::getPigInfoByRealm(GameCommon::fieldText(params, "charactername"),
                                                         GameCommon::fieldText(params, "realm"))
                   : DataStoreManager::getPigInfo(ptmId);
    }
    // A stored profile stays readable while the request runs; the animation covers the page only
    // when there is nothing to show.
    if (stored.is_object()) {
      setPigInfo(stored);
    } else {
      showPigAnimationView();
    }
  };

  auto success = [this, life, characterId](const io::HttpOperationRef&, const Json& entity) {
    if (life.expired()) return;
    base::UserDefaults::standard().setBool(kLoadedKey, true);
    // An answer that is no profile would only store an empty record.
    if (entity.is_object()) {
      // The completion captures nothing of the view, so saving may finish after the view is gone.
      DataStoreManager::savePigInfo(entity, characterId, [](bool saved, const std::string& error) {
        base::log::line(saved ? "pig profile saved" : "pig profile not saved: " + error);
      });
    }
    // The view can be destroyed during this second, hence the second life test. The host is told
    // last, so for a profile answer the page, the id and the name are already set when it reacts;
    // it is also told of an answer that is no object.
    base::Queue::main().after(kShowDelay, [this, life, entity] {
      if (life.expired()) return;
      hidePigAnimationView();
      if (entity.is_object()) {
        cachePig(entity);
        setPigInfo(entity);
      }
      if (basedelegate_) basedelegate_->requestPigInfoSuccess(*this, entity);
    });
  };

  // Unlike success, a failure removes the animation without the delay. A stored copy shown earlier
  // stays on the page.
  auto failure = [this, life](const io::HttpOperationRef&, const Json& error) {
    if (life.expired()) return;
    hidePigAnimationView();
    if (basedelegate_) basedelegate_->requestPigInfoFaile(*this, error);
  };

  RequestForResultManager::singleton().requestResult(params, prepare, requestCode, success, failure, "");
}

void BasePigView::setPigInfo(const Json& info) {
  characterName_ = GameCommon::fieldText(info, "charactername");
  currentPigId_ = GameCommon::fieldText(info, "id");
  pigMainView_->setPigPageInfo(info);
}

// The list is kept per user, newest first. With A B C D E stored, loading C gives C A B D E, while
// loading F drops E and gives F A B C D.
void BasePigView::cachePig(const Json& info) {
  const std::string key = std::string(kRecentKey) + GameCommon::myUserId();
  const std::string id = GameCommon::fieldText(info, "id");
  Json list = GameCommon::getDefaultsInfo(key);
  if (list.is_array() && !list.empty()) {
    Json kept = Json::array();
    for (const auto& profile : list)
      if (GameCommon::fieldText(profile, "id") != id) kept.push_back(profile);
    // Trimming comes before the insertion, so the result holds five at most; one removal is enough
    // because a call adds at most one profile.
    if (kept.size() >= kRecentProfiles) kept.erase(kept.end() - 1);
    kept.insert(kept.begin(), info);
    list = std::move(kept);
  } else {
    list = Json::array({info});
  }
  GameCommon::saveDefaultsInfo(list, key);
}

void BasePigView::setNewWeight(const std::string& weight) { pigMainView_->setNewHeight(weight); }

// ---- Overlays ----

void BasePigView::showGuideView() {
  if (pigView_) return;
  pigView_ = std::make_shared<PigGuideView>(
      ui::Rect::make(0, kGuideTop, frame().width(), frame().height() - kGuideTop));
  pigView_->setDelegate(this);
  addSubview(pigView_);
}

// The page's animation is started only when a guide was really up, and before the guide is taken
// away.
void BasePigView::hideGuideView() {
  if (!pigView_) return;
  pigMainView_->initAnimation();
  pigView_->hide();
  pigView_->removeFromSuperview();
  pigView_.reset();
}

void BasePigView::showEmtyView() {
  if (emtyView_) return;
  emtyView_ = std::make_shared<PigEmtyView>(ui::Rect::make(0, 0, frame().width(), frame().height()));
  emtyView_->setDelegate(this);
  addSubview(emtyView_);
}

void BasePigView::hideEmtyView() {
  if (!emtyView_) return;
  emtyView_->hide();
  emtyView_->removeFromSuperview();
  emtyView_.reset();
}

// An animation already running is kept, so overlapping loads share one overlay, and the first of
// them to finish removes it.
void BasePigView::showPigAnimationView() {
  if (pigAnimationView_) return;
  pigAnimationView_ = std::make_shared<PigAnimation>(ui::Rect::make(0, 0, frame().width(), frame().height()));
  addSubview(pigAnimationView_);
}

void BasePigView::hidePigAnimationView() {
  if (!pigAnimationView_) return;
  pigAnimationView_->hide();
  pigAnimationView_->removeFromSuperview();
  pigAnimationView_.reset();
}

// ---- Sharing ----

void BasePigView::ShowShareControl() {
  shareToOther();
  showShareAlertView(createMenu());
}

// The analytics event is recorded even without a profile, but the count request needs an id. Its
// answer is ignored either way, so sharing never waits for it.
void BasePigView::shareToOther() {
  sdk::Analytics::shared().event("sharePigImage");
  if (GameCommon::isEmtity(currentPigId_)) return;
  RequestForResultManager::singleton().requestResult(
      Json{{"ptmId", currentPigId_}}, nullptr, kShareCountRequest, [](const io::HttpOperationRef&, const Json&) {},
      [](const io::HttpOperationRef&, const Json&) {}, "");
}

Json BasePigView::createMenuDict(const std::string& image, const std::string& name, const std::string& isOnClick,
                                 const ui::Color& textColoc) {
  return ShareMenuController::createDefaultMenuDict(image, name, isOnClick, textColoc);
}

Json BasePigView::createMenu() const {
  // Only the outside clients installed here can be chosen; the rest are greyed.
  const bool weChat = sdk::WeChat::shared().isInstalled();
  const bool qq = sdk::QQ::shared().isInstalled();
  const bool weibo = sdk::Weibo::shared().isInstalled();
  // An unavailable entry differs in picture, flag and opacity: index 3 without its client gives
  // "1501share3B", "0" and 0.5, with it "1501share3", "1" and 1.
  auto item = [](int index, const char* name, bool available) {
    const std::string image = "1501share" + std::to_string(index) + (available ? "" : "B");
    return createMenuDict(image, name, available ? "1" : "0", ui::Color::rgb(0.6, 0.6, 0.6, available ? 1 : 0.5));
  };
  // The positions must agree with the cases in sharePigInfo, which handles 3, 5 and 6; the entries
  // it has no case for are fixed as unavailable.
  return Json::array({item(0, "Zorvi好友", false), item(1, "Zorvi朋友圈", false), item(2, "微信好友", false),
                      item(3, "微信朋友圈", weChat), item(4, "QQ好友", false), item(5, "QQ说说", qq),
                      item(6, "新浪微博", weibo), item(7, "复制链接", false)});
}

// The rank only improves the text, so sharing goes ahead without it: with no id at once, and after
// a failed request with an empty rank.
void BasePigView::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  if (GameCommon::isEmtity(currentPigId_)) {
    sharePigInfo(shareType, "", characterName_);
    return;
  }
  std::weak_ptr<bool> life = alive_;
  RequestForResultManager::singleton().requestResult(
      Json{{"ptmId", currentPigId_}},
      [this, life] {
        if (life.expired() || !hud()) return;
        // Overlays added after the constructor would otherwise lie above the progress display.
        bringSubviewToFront(hud().get());
        hud()->show(true);
      },
      kRankRequest,
      [this, life, shareType](const io::HttpOperationRef&, const Json& entity) {
        if (life.expired()) return;
        if (hud()) hud()->hide(true);
        sharePigInfo(shareType, GameCommon::fieldText(entity, "rank"), characterName_);
      },
      [this, life, shareType](const io::HttpOperationRef&, const Json&) {
        if (life.expired()) return;
        sharePigInfo(shareType, "", characterName_);
        if (hud()) hud()->hide(true);
      },
      "");
}

std::string BasePigView::shareText(const std::string& rank, const std::string& charaterName) const {
  // An empty rank and "0" both mean no place to boast of and give the general challenge; rank "3"
  // gives the character's name followed by "排在第3位".
  if (GameCommon::isEmtity(rank) || rank == "0") return "LOL最坑爹猪队友寻找计划!\n敢不敢秀出来你在第几名";
  return "LOL最坑爹猪队友寻找计划!\n" + charaterName + "排在第" + rank + "位";
}

std::string BasePigView::shareUrl() const {
  // The id is the one setPigInfo last stored, so the link follows the page and has an empty
  // "ptmid" before a profile is known.
  return AppServer::address() + kSharePath + "?ptmid=" + currentPigId_ + "&userid=" + GameCommon::myUserId();
}

void BasePigView::sharePigInfo(int64_t shareType, const std::string& rank, const std::string& charaterName) {
  const std::string url = shareUrl();
  const std::string text = shareText(rank, charaterName);
  auto& sharer = ShareToOther::singleton();
  // The numbers are positions in createMenu; a type without a case shares nothing.
  switch (shareType) {
    case 3:
      sharer.changeScene(1);
      sharer.sendAppExtendContent_friend(image(), text, "", url);
      break;
    case 5: {
      auto picture = image();
      // QQ gets encoded bytes rather than an image object, so a missing picture becomes empty data
      // here.
      sharer.onShareToQQ(text, "", url, picture ? picture->jpegData(0.8) : "", true);
      break;
    }
    case 6:
      sharer.shareTosinassWithImage(image(), text, "", url);
      break;
    default:
      break;
  }
}

std::shared_ptr<ui::Image> BasePigView::image() const {
  // Rendering starts from a layer inside the page, so the guide, animation and progress display,
  // which are children of this view, do not appear in the shared picture.
  return render::renderToImage(*pigMainView_->mainBackView()->layer(), 1);
}

// ---- The page and the guide ----

void BasePigView::didShareBtn(PigView&) { ShowShareControl(); }

void BasePigView::didTalkBtn(PigView&) {
  // A tap without a host is dropped, here and in the handlers below.
  if (basedelegate_) basedelegate_->tochaoOnClick(*this);
}

void BasePigView::didToukuiBtn(PigView&) {
  if (basedelegate_) basedelegate_->toukuiOnClick(*this);
}

void BasePigView::didLookCurrentGame(PigView&) {
  if (basedelegate_) basedelegate_->lookCurrentGame(*this);
}

void BasePigView::takePigPhoto(PigGuideView&) {
  if (basedelegate_) basedelegate_->takePigPhoto(*this);
}
