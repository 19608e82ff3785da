/*
 * Runs the frame around one content item: its bars, like and comment counts, details request and
 * sharing. createBottomView builds the bars, then shows the counts and starts the request, so the
 * ids and counts must be set before it. A like changes the page first and the server second, with
 * likeUndo_ holding the way back. Sharing inside the program goes from the menu to the friend
 * picker, the share card and the send, with iDataSource_ and ShareDic_ carrying the data. Request,
 * notification and timer callbacks hold the page weakly.
 */
#include "accounts/base/BaseRssChannelViewController.h"

#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/Queue.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/View.h"
#include "web/ArticleShare.h"
#include "widgets/ImageTextButton.h"

BaseRssChannelViewController::~BaseRssChannelViewController() {
  // The notification centre and both views know this page by a plain pointer, and the shared views
  // may outlive it, so each link is cut here.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (bottomView_) bottomView_->setDelegate(nullptr);
  if (shareView_) shareView_->setShareDelegate(nullptr);
}

std::weak_ptr<BaseRssChannelViewController> BaseRssChannelViewController::weakContent() {
  // shared_from_this needs a page already owned by a shared_ptr, so this cannot be used from the
  // constructor or the destructor.
  return std::static_pointer_cast<BaseRssChannelViewController>(shared_from_this());
}

std::string BaseRssChannelViewController::detailText(const char* key) const {
  return GameCommon::fieldText(iDataSource_, key);
}

void BaseRssChannelViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const auto weak = weakContent();
  base::NotificationCenter::defaultCenter().addObserver(
      this, "addChannelComment", nullptr, [weak](const base::Notification& note) {
        auto self = weak.lock();
        if (!self) return;
        // note.object is an untyped pointer, so whoever posts "addChannelComment" must pass a
        // base::Json; a null one becomes an empty record.
        self->mytest(note.object ? *static_cast<const base::Json*>(note.object) : base::Json());
      });
}

void BaseRssChannelViewController::createBottomView() {
  const ui::Size screen = ui::Screen::main().size();
  const auto weak = weakContent();
  setTopViewWithTitle(kTitle, true);
  auto share = rightButton(ui::Image::named("dian.png"), nullptr, [weak](ui::Control& sender) {
    if (auto self = weak.lock()) self->rightButtonAction(&sender);
  });
  view()->addSubview(share);
  rightBtn_ = share;

  bottomView_ = std::make_shared<ChannelContentBottomView>(
      ui::Rect::make(0, screen.height - kBarHeight, screen.width, kBarHeight));
  bottomView_->setBackgroundColor(ui::Color::whiteColor());
  bottomView_->setDelegate(this);
  view()->addSubview(bottomView_);
  bottomView_->setRightBtnImage("未标题-2_03");
  const ui::Color grey = ui::Color::rgb255(153, 153, 153);
  bottomView_->setLeftTextColor(grey);
  bottomView_->setRightTextColor(grey);
  bottomView_->lineView()->setHidden(false);
  bottomView_->lineViewh()->setHidden(false);
  bottomView_->setLeftBtnBgColorColor(ui::Color::whiteColor());
  bottomView_->setRightBtnBgColorColor(ui::Color::whiteColor());
  bottomView_->setLeftBtnBgHighlightedColorColor(ui::Color::rgb255(232, 232, 232));
  bottomView_->setRightBtnBgHighlightedColorColor(ui::Color::rgb255(232, 232, 232));
  refereBottomView();
  initZanbtn();
  getDataFromNet();
}

void BaseRssChannelViewController::setShowRightButton(bool show) {
  showRightButton_ = show;
  if (auto button = rightBtn_.lock(); button && !show) button->setHidden(true);
}

void BaseRssChannelViewController::initZanbtn() {
  if (!bottomView_) return;
  // The running count starts again from commentCount_, which mytest leaves alone. With "4" set and
  // one comment added since, a second call takes 5 back to 4 unless setCommentCount was given the
  // new total.
  number_ = static_cast<int32_t>(base::integerValue(commentCount_));
  bottomView_->setRightBtnText(commentCount_);
  showLikeState();
}

void BaseRssChannelViewController::showLikeState() {
  if (!bottomView_) return;
  const bool mine = GameCommon::getNewStringWithId(ownerId_) == GameCommon::defaultsText("MyUserId");
  // The user's own item keeps its button enabled even when liked, so a tap still reaches the
  // message in channelDetailCreateContent. On another user's item only "0" enables it; "1" turns
  // touches off, which stops a second like while the first is pending.
  const bool open = mine || isZan_ == "0";
  bottomView_->setLeftBtnImage(open ? "news_19" : "news_20");
  bottomView_->publishBtn()->setUserInteractionEnabled(open);
  bottomView_->setLeftBtnText(zanCount_);
  refereBottomView();
}

void BaseRssChannelViewController::refereBottomView() {
  if (!bottomView_) return;
  const double width = ui::Screen::main().size().width;
  bottomView_->publishBtn()->setHidden(false);
  bottomView_->attentionBtn()->setHidden(false);
  bottomView_->publishBtn()->setFrame(ui::Rect::make(0, 0, width / 2, kBarHeight));
  bottomView_->attentionBtn()->setFrame(ui::Rect::make(width / 2, 0, width / 2, kBarHeight));
}

void BaseRssChannelViewController::getDataFromNet() {
  // An item without an article record has no details to load.
  if (GameCommon::isEmtity(infoId_)) return;
  const auto weak = weakContent();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"infoId", infoId_}}, [] {}, RequestCode::kPublicAccounts357,
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto self = weak.lock();
        // An answer that is not an object is dropped, and iDataSource_ keeps its earlier value for
        // sharing.
        if (!self || !entity.is_object()) return;
        self->iDataSource_ = entity;
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        if (auto self = weak.lock()) self->showErrorMsg(error);
      },
      className());
}

// ---- Likes and comments ----

void BaseRssChannelViewController::channelDetailCreateContent(ChannelContentBottomView&) {
  if (GameCommon::getNewStringWithId(ownerId_) == GameCommon::defaultsText("MyUserId")) {
    showMessageWithContent(kOwnLikeText);
    return;
  }
  // The like shows at once; one the server refuses is taken back when its answer comes.
  likeUndo_ = LikeUndo{zanCount_, isZan_};
  // The text goes through an integer and back, so "9" becomes "10". The old pair must be saved
  // before this, since a refusal restores it as it was instead of subtracting one.
  zanCount_ = std::to_string(base::integerValue(zanCount_) + 1);
  isZan_ = "1";
  showLikeState();
  channelDetailPrase(contentId_);
}

void BaseRssChannelViewController::channelDetailPrase(const std::string& contentId) {
  const auto weak = weakContent();
  RequestForResultManager::singleton().requestResult(
      base::Json{{"contentId", contentId}},
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      RequestCode::kChannels767,
      [weak, contentId](const io::HttpOperationRef&, const base::Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->likeUndo_.reset();
        base::Json liked{{"isZan", self->isZan_}, {"deliveredCount", self->zanCount_}, {"contentId", contentId}};
        // The post passes the address of a local, so an observer that needs the record after this
        // block must copy it.
        base::NotificationCenter::defaultCenter().post("rssZanSuccessful", &liked);
        base::Queue::main().after(kLikedToastDelay, [weak] {
          if (auto later = weak.lock()) later->showMessageWindowWithContent(kLikedText, 0);
        });
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // Without a saved pair, as when channelDetailPrase is called directly, count and state
        // stay untouched and only the error shows. Otherwise "10" and "1" go back to, say, "9" and
        // "0", and showLikeState enables the button again.
        if (self->likeUndo_) {
          self->zanCount_ = self->likeUndo_->zanCount;
          self->isZan_ = self->likeUndo_->isZan;
          self->likeUndo_.reset();
          self->showLikeState();
        }
        self->showErrorMsg(error);
      });
}

void BaseRssChannelViewController::channelDetailAttentionChannel(ChannelContentBottomView&) {
  auto comments = ScreenRegistry::make("ChannelCommentListViewController",
                                       base::Json{{"contentId", contentId_}, {"contentUserId", ownerId_}});
  if (!comments) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(comments, true);
}

void BaseRssChannelViewController::mytest(const base::Json& comment) {
  // Only a comment on this page's item counts.
  if (GameCommon::fieldText(comment, "contentId") != contentId_) return;
  ++number_;
  if (!bottomView_) return;
  bottomView_->setRightBtnText(std::to_string(number_));
  refereBottomView();
}

// ---- Sharing ----

void BaseRssChannelViewController::rightButtonAction(ui::Control*) { showShareAlertView(); }

void BaseRssChannelViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  ArticleShare::share(*this, iDataSource_, shareType, [this] { shareToZorviFriend(); });
}

void BaseRssChannelViewController::shareToZorviFriend() {
  auto picker = std::make_shared<SelectUserController>();
  picker->setDelegate(this);
  presentViewController(picker, true);
}

void BaseRssChannelViewController::didSelectUser(SelectUserController&, const base::Json& userInfo) {
  // The choice must be stored first: setShareView and later sendDynamicToFriend read ShareDic_.
  ShareDic_ = userInfo;
  setShareView();
}

void BaseRssChannelViewController::setShareView() {
  shareView_ = ArticleShare::showShareView(*this, this, iDataSource_, ShareDic_);
}

void BaseRssChannelViewController::shareToFriend(ShareDynamicView&) { sendDynamicToFriend(); }

void BaseRssChannelViewController::sendDynamicToFriend() {
  ArticleShare::sendToFriend(weakContent().lock(), iDataSource_, ShareDic_);
}

// ---- The bottom bar while reading ----

void BaseRssChannelViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView) {
  contentOffsetY_ = scrollView.contentOffset().y;
}

void BaseRssChannelViewController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  const double frameHeight = scrollView.frame().size.height;
  const double y = scrollView.contentOffset().y;
  const double contentHeight = scrollView.contentSize().height;
  // At the top, at the bottom and past either edge the bar is shown whatever the direction. With a
  // frame of 600 and content of 2000 the bottom starts at y = 1400; content no taller than the
  // frame always ends up here.
  if (contentHeight - y <= frameHeight || y <= 0) {
    AnimateView(kBarHeight);
    return;
  }
  // Going from 200 to 300 hides the bar, back to 250 shows it, and an equal offset counts as
  // moving down. Storing y after each event lets a turn within one drag be noticed.
  AnimateView(y >= contentOffsetY_ ? 0 : kBarHeight);
  contentOffsetY_ = y;
}

void BaseRssChannelViewController::AnimateView(double visibleHeight) {
  if (!bottomView_) return;
  const ui::Size screen = ui::Screen::main().size();
  const auto weak = weakContent();
  const std::weak_ptr<ChannelContentBottomView> bar = bottomView_;
  // The bar slides without changing its height: on a screen 568 high its top goes to 523 for 45
  // visible, and to 568, just below the edge, for 0. changContentViewSize runs after the movement,
  // if the page still exists.
  ui::View::animate(
      kBarAnimation,
      [bar, screen, visibleHeight] {
        if (auto view = bar.lock())
          view->setFrame(ui::Rect::make(0, screen.height - visibleHeight, screen.width, kBarHeight));
      },
      [weak, visibleHeight](bool) {
        if (auto self = weak.lock()) self->changContentViewSize(visibleHeight);
      });
}
