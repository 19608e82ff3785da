/*
 * Shows one post: an author bar with a follow box, the body in a web view, and a bottom bar for
 * likes and comments. getDataByNet stores the answer in dataDic_ and setContentView spreads it
 * over body, author bar and bottom bar, in that order, because the bottom bar reads the author id
 * the author bar has just set. Taps change dataDic_ and the views, then go to the server.
 * Addresses the web view wants to open pass through handleBridge first, which carries out the
 * commands of pages and picture taps. Request callbacks hold the page weakly, since it may be
 * closed before they run.
 */
#include "feed/OnceDynamicViewController.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string_view>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/PercentEscape.h"
#include "base/UserDefaults.h"
#include "feed/CircleHeadViewController.h"
#include "feed/FriendsForZanMeController.h"
#include "feed/interactions/CirclePostChange.h"
#include "feed/ReplyViewController.h"
#include "feed/interactions/FeedShareCard.h"
#include "feed/interactions/PostShareSteps.h"
#include "media/PictureBrowser.h"
#include "media/UIImageViewNetImage.h"
#include "media/VideoPlayerController.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/AppServer.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "sdk/Analytics.h"
#include "store/DataStoreManager.h"
#include "ui/Application.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/PopupMenu.h"
#include "ui/ProgressHUD.h"
#include "ui/ProgressView.h"
#include "ui/Screen.h"
#include "web/ShareDynamicMsgService.h"
#include "web/WebPageBridge.h"
#include "widgets/CommonControlOrView.h"

namespace {

using Json = base::Json;

// These words are looked for in the addresses a page navigates to; handleBridge decides the order
// in which they are tried.
constexpr std::string_view kSubscribeClick = "onSubscribeClick";
constexpr std::string_view kLookCurrentClick = "lookCurrentClick";
constexpr std::string_view kHiddenMenuAction = "hiddenDynMenuViewAction";
constexpr std::string_view kRecordItemClick = "onRecordItemClick";
constexpr std::string_view kRoleItemClick = "onRoleItemClick";
constexpr std::string_view kClickUserListener = "onClickUserListener";
constexpr std::string_view kCxClick = "onCxClick";
// A link that ends in this is shown without the author bar; loadWebDynContent cuts it off before
// loading.
constexpr const char* kRoleFragment = "#roleInfo";
constexpr double kAuthorBarHeight = 60;
// Space kept free below the body for the bottom bar, measured from the lower edge of the screen.
constexpr double kBottomAllowance = 38;

// The object of "reloadContent": everything changed.
const Json kReloadEverything = "0";

ui::Color grey(double n) { return ui::Color::rgb255(n, n, n); }

// Returns an empty object when the post or its user is missing or of another kind, so callers can
// look up fields without testing first.
Json postUser(const Json& post) {
  return post.is_object() && post.contains("user") && post["user"].is_object() ? post["user"] : Json::object();
}

// Empty parts are kept: "a,,b" gives three parts and an empty text gives one. A check on the
// number of parts therefore says nothing about whether they are filled.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, from)) {
    parts.push_back(text.substr(from, at - from));
    from = at + 1;
  }
  parts.push_back(text.substr(from));
  return parts;
}

// Text that cannot be unescaped is used as it came instead of being lost.
std::string unescaped(const std::string& text) { return base::percentUnescape(text).value_or(text); }

// Text put into the post's document: markup characters written as entities.
std::string htmlText(const std::string& text) {
  // Each character is looked at once, so the & of an entity just written is not escaped again.
  // Quotes are covered too, because the result also goes into attribute values.
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// The search goes on behind the inserted text, so a replacement that contains from does not loop.
// from must not be empty: an empty string is found at each position and the loop would not end.
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// The flag is kept per user id and read anew on each call, so a change of account takes effect at
// once. A missing flag means no.
bool isAdministrator() {
  const std::string flag = GameCommon::defaultsText("meIsAnim_" + GameCommon::myUserId());
  return !GameCommon::isEmtity(flag) && base::integerValue(flag) == 1;
}

}  // namespace

OnceDynamicViewController::OnceDynamicViewController()
    : menuItems_(std::make_shared<std::vector<ui::PopupMenuItem>>()) {
  // The post as the detail gave it; the panel shows all its pictures, the card the first.
  shareSteps_ = std::make_unique<PostShareSteps>(*this, [this] {
    // Runs when the steps call it and reads dataDic_ and nickNameStr_ at that moment; at
    // construction both are still unfilled. The plain this is enough because the page owns
    // shareSteps_, and weakPage could not be called here: shared_from_this needs an owner, which
    // does not exist inside a constructor.
    PostShareSteps::Source source;
    source.post = dataDic_;
    source.nickname = nickNameStr_;
    source.panelPicture = GameCommon::fieldText(dataDic_, "img");
    source.thumb = ImageService::getImageOneId(Json(source.panelPicture)).value_or("");
    source.cardTitle = FeedShareCard::cardTitle(dataDic_, nickNameStr_);
    return source;
  });
}

OnceDynamicViewController::~OnceDynamicViewController() {
  // The full-screen observers capture a plain this, so none may outlive the page. The web view's
  // delegate is progressProxy_, a member that dies here, while the web view itself may still be
  // held elsewhere.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (mWebView_) mWebView_->setDelegate(nullptr);
}

// Works only once a shared_ptr owns the page. Callbacks keep the weak pointer and lock it when
// they run, so a slow request neither keeps a closed page alive nor touches a dead one.
std::weak_ptr<OnceDynamicViewController> OnceDynamicViewController::weakPage() {
  return std::static_pointer_cast<OnceDynamicViewController>(shared_from_this());
}

const std::vector<ui::PopupMenuItem>& OnceDynamicViewController::menuItems() const { return *menuItems_; }

// ---- Life cycle ----

void OnceDynamicViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Shared by the handlers below. The page owns its buttons and they own their handlers; a strong
  // pointer in a handler would close that circle and the page would never be freed.
  auto weak = weakPage();
  // Stays registered until the destructor, unlike the full-screen observers, so the post is loaded
  // again even while another screen covers it.
  base::NotificationCenter::defaultCenter().addObserver(
      this, "reloadCommentLabelToDynamic", nullptr, [weak](const base::Notification& notification) {
        if (auto self = weak.lock()) self->reloadCommentLabel(notification);
      });
  const double W = ui::Screen::main().size().width;
  const double T = startX;
  const double V = view()->frame().height();

  // The author bar.
  top_bg_ = std::make_shared<ui::ImageView>(ui::Image::named("detail_top_bg22"));
  top_bg_->setFrame(ui::Rect::make(0, T, W, kAuthorBarHeight));
  top_bg_->setUserInteractionEnabled(true);
  view()->addSubview(top_bg_);
  headBtn_ = std::make_shared<ui::Button>();
  headBtn_->setFrame(ui::Rect::make(10, T + 10, 40, 40));
  headBtn_->layer()->setCornerRadius(5);
  headBtn_->layer()->setMasksToBounds(true);
  headImage_ = std::make_shared<ui::ImageView>(ui::Image::named("people_man.png"));
  headImage_->setFrame(ui::Rect::make(0, 0, 40, 40));
  headImage_->setUserInteractionEnabled(false);
  headBtn_->addSubview(headImage_);
  headBtn_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->heardImgClick(); },
                      ui::ControlEvents::TouchUpInside);
  view()->addSubview(headBtn_);
  nickLabel_ = CommonControlOrView::setLabelWithFrame(ui::Rect::make(60, T + 8, 180, 20), ui::Color::black(),
                                                      ui::Font::boldSystemFont(16), "", ui::TextAlignment::Left);
  nickLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(nickLabel_);
  titleLabel_ = CommonControlOrView::setLabelWithFrame(ui::Rect::make(60, T + 33, 180, 20), ui::Color::white(0.5),
                                                       ui::Font::boldSystemFont(14), "", ui::TextAlignment::Left);
  titleLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(titleLabel_);
  // Hidden until setTopViewInfo knows the author, since the follow box makes no sense on the
  // user's own post.
  backImage_ = std::make_shared<ui::ImageView>(ui::Image::named("kuangback.png"));
  backImage_->setFrame(ui::Rect::make(W - 62, 18.5, 52, 23));
  backImage_->setUserInteractionEnabled(true);
  backImage_->setHidden(true);
  top_bg_->addSubview(backImage_);
  // Despite its name this is the follow button; likes belong to likeButton_. It gets no handler
  // here: attentionBtn or noAttentionBtn sets it once the relation to the author is known.
  zanButton_ = std::make_shared<ui::Button>();
  zanButton_->setFrame(ui::Rect::make(0, 0, 52.5, 23));
  backImage_->addSubview(zanButton_);
  jiaHao_ = std::make_shared<ui::ImageView>(ui::Image::named("jiahao"));
  jiaHao_->setFrame(ui::Rect::make(7.5, 6.25, 10.5, 10.5));
  jiaHao_->setUserInteractionEnabled(false);
  zanButton_->addSubview(jiaHao_);
  namelable_ = std::make_shared<ui::Label>();
  namelable_->setFrame(ui::Rect::make(21.5, 6.25, 30, 10.5));
  namelable_->setFont(ui::Font::systemFont(12));
  namelable_->setTextAlignment(ui::TextAlignment::Left);
  namelable_->setTextColor(grey(149));
  namelable_->setText(kFollowText);
  zanButton_->addSubview(namelable_);

  // Made before the bottom bar so that the bar lies on top. The body ends 38 above the lower edge
  // of the screen and the bar begins 40.5 above that of the view, so in a view that fills the
  // screen they overlap by 2.5.
  createContentView();

  // The bottom bar.
  bottom_bg_ = std::make_shared<ui::View>(ui::Rect::make(0, V - 40.5, W, 45));
  bottom_bg_->setBackgroundColor(ui::Color::whiteColor());
  bottom_bg_->setUserInteractionEnabled(true);
  // The bar stays at the bottom of the page's view, whatever height the view is given.
  bottom_bg_->setAutoresizingMask(ui::AutoresizingMask::FlexibleTopMargin);
  view()->addSubview(bottom_bg_);
  auto topLine = std::make_shared<ui::View>(ui::Rect::make(0, 0, W, 0.5));
  topLine->setBackgroundColor(grey(223));
  bottom_bg_->addSubview(topLine);
  auto middleLine = std::make_shared<ui::View>(ui::Rect::make(W / 2, 0, 0.5, 45));
  middleLine->setBackgroundColor(grey(223));
  bottom_bg_->addSubview(middleLine);
  likeButton_ = std::make_shared<ui::Button>();
  likeButton_->setFrame(ui::Rect::make(0, 5, W / 2, 35));
  likeButton_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->zanButtonClick(); },
                         ui::ControlEvents::TouchUpInside);
  bottom_bg_->addSubview(likeButton_);
  // Icon and count sit on either side of the middle of the left half: at a width of 320 the icon
  // runs from 63.5 to 80 and the count begins at 88. Both lie over likeButton_, so they take no
  // touches and leave the tap to it.
  AimageView_ = std::make_shared<ui::ImageView>(ui::Image::named("news_19"));
  AimageView_->setFrame(ui::Rect::make(W / 4 - 16.5, 13, 16.5, 16.5));
  AimageView_->setUserInteractionEnabled(false);
  bottom_bg_->addSubview(AimageView_);
  textLable_ = std::make_shared<ui::Label>();
  textLable_->setFrame(ui::Rect::make(W / 4 + 8, 13, 64, 16.5));
  textLable_->setFont(ui::Font::systemFont(14));
  textLable_->setTextAlignment(ui::TextAlignment::Left);
  textLable_->setTextColor(grey(193));
  textLable_->setText("0");
  textLable_->layer()->setCornerRadius(6);
  textLable_->setUserInteractionEnabled(false);
  bottom_bg_->addSubview(textLable_);
  // Mirrors the like side in the right half: at a width of 320 its icon runs from 223.5 to 240 and
  // its count begins at 248.
  commentButton_ = std::make_shared<ui::Button>();
  commentButton_->setFrame(ui::Rect::make(W / 2 + 2.5, 5, W / 2, 35));
  commentButton_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->okButtonClick(); },
                            ui::ControlEvents::TouchUpInside);
  bottom_bg_->addSubview(commentButton_);
  BimageView_ = std::make_shared<ui::ImageView>(ui::Image::named("未标题-2_03"));
  BimageView_->setFrame(ui::Rect::make(3 * W / 4 - 16.5, 13, 16.5, 16.5));
  BimageView_->setUserInteractionEnabled(false);
  bottom_bg_->addSubview(BimageView_);
  commentLabel_ = std::make_shared<ui::Label>();
  commentLabel_->setFrame(ui::Rect::make(3 * W / 4 + 8, 13, 64, 16.5));
  commentLabel_->setFont(ui::Font::systemFont(14));
  commentLabel_->setTextAlignment(ui::TextAlignment::Left);
  commentLabel_->setTextColor(grey(193));
  commentLabel_->setText("0");
  commentLabel_->setUserInteractionEnabled(false);
  bottom_bg_->addSubview(commentLabel_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);
  // Added after setTopViewWithTitle, so that nothing that call puts into the view covers the
  // button.
  m_shareButton_ = std::make_shared<ui::Button>();
  m_shareButton_->setFrame(ui::Rect::make(W - 65, marginTop, 65, 44));
  m_shareButton_->setBackgroundImage(ui::Image::named("dian.png"), ui::ControlState::Normal);
  m_shareButton_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->showFilterMenu(); },
                            ui::ControlEvents::TouchUpInside);
  view()->addSubview(m_shareButton_);
  // Must stay last: the answer is written into the views made above, and several of them, such as
  // top_bg_ and progressView_, are used later without a null check.
  getDataByNet();
}

void OnceDynamicViewController::viewWillAppear(bool animated) {
  BaseViewController::viewWillAppear(animated);
  if (BimageView_) BimageView_->setImage(ui::Image::named("未标题-2_03"));
  auto& center = base::NotificationCenter::defaultCenter();
  const ui::Window* window = view()->window();
  // Removed before being added, so that a second appearance without a disappearance in between
  // does not leave two observers that both turn the screen.
  center.removeObserver(this, ui::WebView::kVideoDidEnterFullscreenNotification);
  center.removeObserver(this, ui::WebView::kVideoDidExitFullscreenNotification);
  center.addObserver(this, ui::WebView::kVideoDidEnterFullscreenNotification, window,
                     [this](const base::Notification&) { videoStarted(); });
  center.addObserver(this, ui::WebView::kVideoDidExitFullscreenNotification, window,
                     [this](const base::Notification&) { videoFinished(); });
}

void OnceDynamicViewController::viewWillDisappear(bool animated) {
  BaseViewController::viewWillDisappear(animated);
  // A covered page must not turn the screen for someone else's video. The comment reload observer
  // is left in place on purpose of the reload described in viewDidLoad.
  auto& center = base::NotificationCenter::defaultCenter();
  center.removeObserver(this, ui::WebView::kVideoDidEnterFullscreenNotification);
  center.removeObserver(this, ui::WebView::kVideoDidExitFullscreenNotification);
}

// ---- Loading and showing the post ----

void OnceDynamicViewController::getDataByNet() {
  // An id is needed before anything is asked; without one the user gets a message and no request
  // goes out.
  if (GameCommon::isEmtity(messageid_)) {
    showMessageWithContent(kNoIdText);
    return;
  }
  auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      Json{{"messageId", messageid_}},
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        // A post loaded again out of sight (its screen under the comments page, after a comment
        // went there) loads without the overlay: no one waits on it.
        auto* navigation = self->navigationController();
        if (navigation != nullptr && navigation->topViewController() != self.get()) return;
        self->hud->setLabelText(kLoadingText);
        self->hud->show(true);
      },
      RequestCode::kPosts187,
      [weak](const io::HttpOperationRef&, const Json& entity) {
        auto self = weak.lock();
        if (!self) return;
        // Hidden before the answer is checked, so an unexpected answer cannot leave the overlay
        // standing. In that case the post shown before stays as it was.
        if (self->hud) self->hud->hide(true);
        if (!entity.is_object()) return;
        self->dataDic_ = entity;
        // The id from the answer replaces the one the page was opened with; likes, comments,
        // reports and deletion use it from here on.
        self->messageid_ = GameCommon::fieldText(entity, "id");
        self->setContentView(self->dataDic_);
      },
      hideOverlayAndShowError());
}

void OnceDynamicViewController::reloadCommentLabel(const base::Notification&) { getDataByNet(); }

void OnceDynamicViewController::setContentView(const Json& post) {
  // A post with a link shows the linked page; one without is turned into a small document from its
  // own title, text and pictures.
  if (GameCommon::isEmtity(GameCommon::fieldText(post, "urlLink"))) {
    loadNormalDynContent(post);
  } else {
    loadWebDynContent(post);
  }
  setTopViewInfo(post);
  setBottomViewInfo(post);
}

void OnceDynamicViewController::setTopViewInfo(const Json& post) {
  const Json user = postUser(post);
  // The post's own shiptype outranks the one inside user. followAnswered writes the new relation
  // to the post, so it wins over the older nested value until the post is loaded again.
  const std::string shiptype = GameCommon::fieldText(post, "shiptype").empty()
                                   ? GameCommon::fieldText(user, "shiptype")
                                   : GameCommon::fieldText(post, "shiptype");
  const std::string alias = GameCommon::fieldText(user, "alias");
  // The alias the user gave the author comes before the author's nickname. The chosen name is also
  // what the share card uses.
  const std::string name = GameCommon::isEmtity(alias) ? GameCommon::fieldText(user, "nickname") : alias;
  nickNameStr_ = name;
  m_userid_ = GameCommon::fieldText(user, "userid");
  // The name and the author id are set before this check, so code that depends on them works even
  // when the views do not exist yet.
  if (!nickLabel_) return;
  if (post.is_object() && !post.empty()) {
    const auto head = ImageService::getImageStr(Json(GameCommon::fieldText(user, "img")), 120);
    UIImageViewNetImage::setImageWithURL(*headImage_, head, ui::Image::named("people_man.png"));
    nickLabel_->setText(name);
    if (user.contains("titleObj") && user["titleObj"].is_object()) {
      const Json& title = user["titleObj"];
      titleLabel_->setText(GameCommon::fieldText(title, "title"));
      const int64_t rare = base::integerValue(GameCommon::fieldText(title, "rarenum"));
      // A negative rank is raised to 0 before the cast; -1 would otherwise become
      // 18446744073709551615.
      titleLabel_->setTextColor(GameCommon::getAchievementColorWithLevel(static_cast<uint64_t>(std::max<int64_t>(rare, 0))));
    }
    if (m_userid_ == GameCommon::myUserId()) {
      backImage_->setHidden(true);
    } else {
      backImage_->setHidden(false);
      // These two values offer to follow, all others offer to unfollow. The comparison is with the
      // word exactly as spelled here.
      if (shiptype == "3" || shiptype == "unkown") attentionBtn();
      else noAttentionBtn();
    }
  } else {
    headImage_->setImage(ui::Image::named("people_man.png"));
    nickLabel_->setText("");
    titleLabel_->setText(kNoTitleText);
    backImage_->setHidden(true);
  }
}

void OnceDynamicViewController::setBottomViewInfo(const Json& post) {
  const std::string zanNum = GameCommon::fieldText(post, "zanNum");
  // The count is kept as a number so zanToLocal can add and subtract; the label shows the server's
  // text unchanged.
  m_zannum_ = base::integerValue(zanNum);
  if (!textLable_) return;
  textLable_->setText(zanNum);
  textLable_->setFont(ui::Font::systemFont(14));
  const std::string isZan = GameCommon::fieldText(post, "isZan");
  // The user's own post keeps the plain icon whatever isZan says, because a tap there opens the
  // list of likers instead of liking.
  if (m_userid_ == GameCommon::myUserId() || isZan == "0") setLikeIcon("news_19");
  else setLikeIcon("news_20");
  commentLabel_->setText(GameCommon::fieldText(post, "commentNum"));
}

void OnceDynamicViewController::setLikeIcon(const std::string& name) {
  // The name is remembered even while there is no image view to show it.
  likeIconName_ = name;
  if (AimageView_) AimageView_->setImage(ui::Image::named(name));
}

// ---- Follow box ----

void OnceDynamicViewController::removeAllTargets() {
  // Null, an empty action and AllEvents together mean everything. The box switches between two
  // handlers on one button; if the old one stayed, a single tap would follow and unfollow at once.
  if (zanButton_) zanButton_->removeTarget(nullptr, "", ui::ControlEvents::AllEvents);
}

// Shows the offer to follow. It is used both when a post arrives and after a successful unfollow,
// so it sets text, colour, icon and handler together.
void OnceDynamicViewController::attentionBtn() {
  removeAllTargets();
  namelable_->setText(kFollowText);
  namelable_->setTextColor(grey(149));
  jiaHao_->setImage(ui::Image::named("jiahao"));
  auto weak = weakPage();
  zanButton_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->addAttention(); },
                        ui::ControlEvents::TouchUpInside);
}

// The counterpart of attentionBtn. Whatever one of the two sets, the other must set as well, or
// the box keeps a piece of the former state.
void OnceDynamicViewController::noAttentionBtn() {
  removeAllTargets();
  namelable_->setText(kUnfollowText);
  namelable_->setTextColor(grey(193));
  jiaHao_->setImage(ui::Image::named("2_MarkMan"));
  auto weak = weakPage();
  zanButton_->addTarget([weak](ui::Control&) { if (auto self = weak.lock()) self->cancleAttention(); },
                        ui::ControlEvents::TouchUpInside);
}

void OnceDynamicViewController::addAttention() {
  sdk::Analytics::shared().event("request_MoGirlDetailAddAttention");
  sendFollow(RequestCode::kFollowOrAddFriend, true);
}

void OnceDynamicViewController::cancleAttention() { sendFollow(RequestCode::kUnfollowOrRemoveFriend, false); }

// Carries both directions: requestCode tells the server what to do and following tells
// followAnswered how to read the answer. Nothing is sent before the author is known.
void OnceDynamicViewController::sendFollow(const std::string& requestCode, bool following) {
  if (GameCommon::isEmtity(m_userid_)) return;
  auto weak = weakPage();
  // "1" follows or unfollows the author, as every follow of the friend circle asks.
  RequestForResultManager::singleton().requestResult(
      Json{{"frienduserid", m_userid_}, {"type", "1"}},
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        // The overlay is raised first because views may have been added above it since
        // viewDidLoad.
        self->view()->bringSubviewToFront(self->hud.get());
        self->hud->show(true);
      },
      requestCode,
      [weak, following](const io::HttpOperationRef&, const Json& entity) {
        if (auto self = weak.lock()) self->followAnswered(entity, following);
      },
      hideOverlayAndShowError());
}

// A follow changes the box at once, an unfollow only after the store has written the new relation.
// The notifications to other screens wait for the store in both cases, so those that read it again
// find the new state.
void OnceDynamicViewController::followAnswered(const Json& entity, bool following) {
  if (hud) hud->hide(true);
  // Set before the answer is checked, so the change is marked even if the answer is not an object.
  base::UserDefaults::standard().setBool("userShipTypeHaveChange_" + GameCommon::myUserId(), true);
  if (!entity.is_object()) return;
  const std::string shiptype = GameCommon::fieldText(entity, "shiptype");
  // Copied because a reload may replace m_userid_ before the store answers; the store and the
  // notifications must speak of the author this request was for.
  const std::string author = m_userid_;
  auto weak = weakPage();
  DataStoreManager::changshiptypeWithUserId(author, shiptype, [weak, author, shiptype, following](bool, std::string) {
    auto& center = base::NotificationCenter::defaultCenter();
    // After a follow the author is taken out of a member list; after an unfollow the index group
    // of the author's record is tidied, which needs the record for its nameIndex and is skipped
    // without one.
    if (following) {
      DataStoreManager::deleteMemberFromListWithUserid(author);
    } else if (auto record = DataStoreManager::getInfoWithUserId(author)) {
      DataStoreManager::cleanIndexWithNameIndex(record->text("nameIndex"), "2");
    }
    // Posted before the page is locked, so other screens hear of the change even if this page has
    // been closed meanwhile. The object is passed by address, which is why it lives at file scope.
    center.post("reloadContent", &kReloadEverything);
    center.post("friendState", nullptr, Json{{"userid", author}, {"shiptype", shiptype}});
    if (following) return;
    auto self = weak.lock();
    if (!self) return;
    // Written back to the post so that a later setTopViewInfo on the same data shows the new
    // relation.
    if (self->dataDic_.is_object()) self->dataDic_["shiptype"] = shiptype;
    self->attentionBtn();
    self->showMessageWindowWithContent("取消关注", 0);
  });
  if (!following) return;
  if (dataDic_.is_object()) dataDic_["shiptype"] = shiptype;
  noAttentionBtn();
  showMessageWindowWithContent("关注成功", 0);
}

// ---- Likes, comments, the author ----

void OnceDynamicViewController::zanButtonClick() {
  // Read before zanToLocal flips it, because the last line needs the former state. With isZan "0"
  // and 4 likes, a tap leaves "1" and 5, and the lists are told true.
  const std::string isZan = GameCommon::fieldText(dataDic_, "isZan");
  // The user's own post cannot be liked; the tap shows who liked it. The check for an empty id
  // keeps a post not yet loaded from matching a missing user id.
  if (!m_userid_.empty() && m_userid_ == GameCommon::myUserId()) {
    toZanListAction(messageid_, std::to_string(m_zannum_));
    return;
  }
  zanToLocal(isZan);
  zanToNet();
  // The lists beneath that show the post show the like as it stands now.
  if (isZan == "0" || isZan == "1") CirclePostChange::like(this, messageid_, isZan == "0");
}

// Shows the toggle at once, without waiting for the server. Only "0" and "1" are toggled; any
// other value, as before the post has arrived, leaves mark and count alone, and also keeps the
// write to dataDic_ away from data that is no object.
void OnceDynamicViewController::zanToLocal(const std::string& isZan) {
  if (isZan == "0") {
    dataDic_["isZan"] = "1";
    setLikeIcon("news_20");
    m_zannum_ += 1;
  } else if (isZan == "1") {
    dataDic_["isZan"] = "0";
    setLikeIcon("news_19");
    m_zannum_ -= 1;
  }
  if (textLable_) textLable_->setText(std::to_string(m_zannum_));
}

void OnceDynamicViewController::zanToNet() {
  // Nothing is liked before the post has arrived, nor without an id.
  if (GameCommon::isEmtity(messageid_) || !dataDic_.is_object() || dataDic_.empty()) return;
  // Without a network the like becomes a stored row under a uuid. OfflineComment sends it later,
  // and a row whose type is neither mGirl nor pigZan goes through postZanWithMsgId there.
  if (!isEnableNetwork()) {
    DataStoreManager::saveOfflineZanWithDic(Json{{"msgId", messageid_}, {"uuid", GameCommon::shareGameCommon().uuid()}});
    return;
  }
  // The request names only the post, not the wanted state, so it works as a toggle and must go out
  // once per tap. No overlay is passed, as the page already shows the result.
  RequestForResultManager::singleton().requestResult(Json{{"messageId", messageid_}}, nullptr, RequestCode::kLikePost,
                                                     [](const io::HttpOperationRef&, const Json&) {},
                                                     [](const io::HttpOperationRef&, const Json&) {});
}

// The count travels along as text with the id, taken from m_zannum_, so it includes changes made
// on this page since loading.
void OnceDynamicViewController::toZanListAction(const std::string& messageId, const std::string& zanNum) {
  auto likers = std::make_shared<FriendsForZanMeController>();
  likers->setMessageid(messageId);
  likers->setZanNum(zanNum);
  if (auto* navigation = navigationController()) navigation->pushViewController(likers, true);
}

void OnceDynamicViewController::okButtonClick() {
  auto page = std::make_shared<ReplyViewController>();
  page->setMessageid(messageid_);
  page->setIsHaveArticle(false);
  if (isMoGirl) page->setIsMoGirl(true);
  page->setPageMark(kTitle);
  // The post must have arrived as well: before that both ids could be empty and would compare as
  // equal.
  page->setIsPushByMyself(dataDic_.is_object() && !dataDic_.empty() && m_userid_ == GameCommon::myUserId());
  if (auto* navigation = navigationController()) navigation->pushViewController(page, true);
}

// Does nothing until a loaded post has supplied the author's id.
void OnceDynamicViewController::heardImgClick() {
  if (!GameCommon::isEmtity(m_userid_)) actionToUerInfo(m_userid_, "OnceDynamicViewController");
}

// ---- More menu and deleting ----

void OnceDynamicViewController::showFilterMenu() {
  // Administrators may delete any post, others only their own. The empty check matters: without
  // it, a post not yet loaded would count as the user's own when no user id is known.
  const bool mayDelete = isAdministrator() || (!m_userid_.empty() && m_userid_ == GameCommon::myUserId());
  auto weak = weakPage();
  auto run = [weak](const ui::PopupMenuItem& item) {
    if (auto self = weak.lock()) self->pushMenuItem(item);
  };
  // Rebuilt at each opening, since the second entry depends on the author and the account at that
  // time. Delete and report share one tag.
  menuItems_->clear();
  menuItems_->push_back(ui::PopupMenuItem{"分享", ui::Image::named("share1"), true, kShareItemTag, run});
  if (mayDelete) menuItems_->push_back(ui::PopupMenuItem{"删除", ui::Image::named("delete"), true, kSecondItemTag, run});
  else menuItems_->push_back(ui::PopupMenuItem{"举报", ui::Image::named("jubao1"), true, kSecondItemTag, run});
  const double W = ui::Screen::main().size().width;
  ui::PopupMenu::showMenuInView(*view(), ui::Rect::make(W - 55, startX - 40, 50, 25), *menuItems_);
}

void OnceDynamicViewController::pushMenuItem(const ui::PopupMenuItem& item) {
  if (item.tag == kShareItemTag) {
    shareButtonClick();
    return;
  }
  if (item.tag != kSecondItemTag) return;
  // The tag does not tell delete from report, so the same question as in showFilterMenu is asked
  // again. A change to the rule must be made in both places, or the entry shown and the action
  // taken part ways.
  if (isAdministrator() || (!m_userid_.empty() && m_userid_ == GameCommon::myUserId())) {
    auto alert = std::make_shared<ui::AlertView>(
        "提示", "您确定要删除吗？",
        std::static_pointer_cast<ui::AlertViewDelegate>(std::static_pointer_cast<OnceDynamicViewController>(shared_from_this())),
        "返回", std::vector<std::string>{"确定"});
    // The tag lets clickedButtonAtIndex tell this question from alerts that belong to the base
    // class.
    alert->setTag(kDeleteAlertTag);
    alert->show();
    return;
  }
  auto report = ScreenRegistry::make("ReportViewController", base::Json{{"dynamiId", messageid_}, {"repoType", "3"}});
  if (!report) return;
  if (auto* navigation = navigationController()) navigation->pushViewController(report, true);
}

void OnceDynamicViewController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kDeleteAlertTag) {
    // Any button other than the cancel button counts as consent, and here there is just one.
    // Alerts with another tag go on to the base class and must keep doing so.
    if (buttonIndex != alert.cancelButtonIndex()) delCellWithMsgId(messageid_);
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Removes the post on the server first; the page, its listener and the lists change only after
// success. A failure leaves the page open.
void OnceDynamicViewController::delCellWithMsgId(const std::string& msgId) {
  if (GameCommon::isEmtity(msgId)) return;
  auto weak = weakPage();
  RequestForResultManager::singleton().requestResult(
      Json{{"messageId", msgId}},
      [weak] {
        auto self = weak.lock();
        if (!self || !self->hud) return;
        self->hud->setLabelText(kWorkingText);
        self->hud->show(true);
      },
      RequestCode::kDeletePost,
      [weak](const io::HttpOperationRef&, const Json&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showMessageWindowWithContent("删除成功", 0);
        // The listener is held weakly and may be gone. It receives the whole post, so this has to
        // happen while dataDic_ still holds it.
        if (auto listener = self->delegate.lock()) listener->dynamicListDeleteOneDynamic(self->dataDic_);
        // The lists beneath that show the post let it go too.
        CirclePostChange::deleted(self.get(), self->messageid_);
        // Comes last because the pop may release the navigation stack's hold on the page; self
        // keeps it alive to the end of this block.
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      hideOverlayAndShowError(), className());
}

// ---- Sharing the post ----

void OnceDynamicViewController::shareButtonClick() { ShowShareControl(); }

void OnceDynamicViewController::ShowShareControl() { shareSteps_->showMenu(); }

void OnceDynamicViewController::clickShareBtn(ShareMenuController&, int64_t shareType, ui::Button*) {
  // The entry is handled first, then the callback for the script is set up with the web view the
  // page is showing.
  shareSteps_->tapEntry(shareType);
  // The page's script hears of a successful outside share.
  sharedSuccessFromWebViewCallBack(mWebView_);
}

void OnceDynamicViewController::intentToSelectFriendPage() { shareSteps_->pickFriend(); }

void OnceDynamicViewController::viewDidAppear(bool animated) {
  BaseViewController::viewDidAppear(animated);
  // Passed on because the share steps are not a screen themselves and learn only from here that
  // the page is in front again.
  shareSteps_->screenAppeared();
}

void OnceDynamicViewController::setShareView() { shareSteps_->showPanel(); }

void OnceDynamicViewController::sendDynamicToFriend() { shareSteps_->sendCard(); }

// The chosen friend and the panel are kept by shareSteps_; the page has no copy that would need to
// be kept in step.
const Json& OnceDynamicViewController::shareUserDic() const { return shareSteps_->friendInfo(); }

const std::shared_ptr<ShareDynamicView>& OnceDynamicViewController::shareView() const { return shareSteps_->panel(); }

// ---- Video orientation and back ----

void OnceDynamicViewController::videoStarted() {
  // isClickImage_ is set when the last address was a picture tap. Full-screen notices that follow
  // one are ignored here, so looking at a picture does not turn the screen.
  if (!isClickImage_) setOrientationLandscape();
}

void OnceDynamicViewController::videoFinished() {
  // Uses the same condition as videoStarted, so a turn that was skipped on entry is normally not
  // undone on exit either.
  if (!isClickImage_) setOrientationPortrait();
}

void OnceDynamicViewController::backButtonClick(ui::Control* sender) {
  // Steps back through the pages visited inside the body first and leaves the post only when there
  // are none left. Each extra load of the same page would cost the user one more tap.
  if (mWebView_ && mWebView_->canGoBack()) {
    mWebView_->goBack();
    return;
  }
  BaseViewController::backButtonClick(sender);
}

// ---- The body ----

void OnceDynamicViewController::createContentView() {
  const double W = ui::Screen::main().size().width;
  const double S = ui::Screen::main().size().height;
  const double T = startX;
  mWebView_ = ui::WebView::create(ui::Rect::make(0, T + kAuthorBarHeight, W, S - kBottomAllowance - T - kAuthorBarHeight));
  view()->addSubview(mWebView_);
  progressView_ = std::make_shared<ui::ProgressView>();
  progressView_->setFrame(ui::Rect::make(0, T + kAuthorBarHeight, W, 3));
  view()->addSubview(progressView_);
  // The proxy sits between the web view and the page: it receives the web view's calls, hands them
  // on to the page and reports progress to webViewProgressUpdateProgress. The web view gets the
  // address of a member, which is why the destructor clears it.
  mWebView_->setDelegate(&progressProxy_);
  progressProxy_.setWebViewProxyDelegate(this);
  progressProxy_.setProgressDelegate(this);
}

// With startX 64 on a screen 667 high, offset 60 gives a body from 124 with height 505 and offset
// 0 one from 64 with height 565; both end at 629, leaving 38 for the bar. fullHeight ignores the
// offset and gives height 603, down to the edge of the screen.
void OnceDynamicViewController::layoutBody(double offset, bool fullHeight) {
  const double W = ui::Screen::main().size().width;
  const double S = ui::Screen::main().size().height;
  const double T = startX;
  if (!mWebView_) return;
  if (fullHeight) mWebView_->setFrame(ui::Rect::make(0, T, W, S - T));
  else mWebView_->setFrame(ui::Rect::make(0, T + offset, W, S - kBottomAllowance - T - offset));
}

std::string OnceDynamicViewController::webAddressOfLink(const std::string& link) {
  // The user's token goes only to the application server's own pages.
  if (!AppServer::isOwnPage(link)) return base::percentEscapeAddress(link);
  // The added fields continue a query that is already there: a link ending in p?id=7 goes on with
  // &from=ios, one ending in p with ?from=ios. Escaping comes last and so covers the added part
  // too.
  const std::string separator = link.find('?') != std::string::npos ? "&" : "?";
  return base::percentEscapeAddress(link + separator + "from=ios&token=" + GameCommon::defaultsText("MyToken"));
}

void OnceDynamicViewController::loadWebDynContent(const Json& post) {
  std::string link = GameCommon::fieldText(post, "urlLink");
  // Everything is shown again first, because an earlier load or hiddenMenuView may have hidden
  // these views.
  top_bg_->setHidden(false);
  headBtn_->setHidden(false);
  nickLabel_->setHidden(false);
  titleLabel_->setHidden(false);
  bottom_bg_->setHidden(false);
  progressView_->setHidden(false);
  double offset = kAuthorBarHeight;
  const std::string fragment = kRoleFragment;
  // A test for the ending. The length is compared first, as the subtraction is unsigned and would
  // wrap for a shorter link.
  const bool roleInfo = link.size() >= fragment.size() && link.compare(link.size() - fragment.size(), fragment.size(), fragment) == 0;
  if (roleInfo) {
    top_bg_->setHidden(true);
    headBtn_->setHidden(true);
    nickLabel_->setHidden(true);
    titleLabel_->setHidden(true);
    progressView_->setHidden(true);
    offset = 0;
  }
  // Done before the early return below, so the frame fits the views just shown or hidden even when
  // the page itself is not loaded again.
  layoutBody(offset, false);
  // Cut before the token is added: a query placed behind # would belong to the fragment and never
  // reach the server. The cut is at the first #, not at the last.
  if (roleInfo) link = link.substr(0, link.find('#'));
  const std::string address = webAddressOfLink(link);
  // Loaded again (after a comment came or went), the same page stays as the user left it, and
  // the back arrow still leaves the post instead of going back to the same page.
  if (bodyLoaded_ == "url:" + address) return;
  // The prefix says which kind of body is loaded, so the address of a page and the text of a
  // document cannot be taken for each other.
  bodyLoaded_ = "url:" + address;
  mWebView_->loadRequest(address);
}

// The three texts come from outside and are escaped before they enter the markup. Line breaks
// become br tags only after that, otherwise the tags would be escaped as well: a<b, a line break
// and c turn into a&lt;b<br>c.
std::string OnceDynamicViewController::htmlContentWithTitle(const std::string& title, const std::string& time,
                                                            const std::string& content) {
  return "<body bgcolor=\"#f7f7f7\"><font size=\"3\" color=\"#444444\"><center><b>" + htmlText(title) +
         "</b></center></font><p align=\"right\"><font size=\"2.5\" color=\"#c6c6c6\">" + htmlText(time) +
         "</font></p><p><font size=\"3\" color=\"#444444\" style=\"line-height:25px\">" +
         replacedAll(htmlText(content), "\n", "<br>") + "</font></p></body>";
}

std::string OnceDynamicViewController::imageHtmlWithId(const std::string& imageId) {
  // The width is rounded down and 10 is left for margins: a screen 375 wide gives pictures of 365.
  // Only the width is set, so the height follows the picture's proportions.
  const int64_t width = static_cast<int64_t>(std::floor(ui::Screen::main().size().width)) - 10;
  const std::string address = ImageService::getImageUrl4(Json(imageId)).value_or("");
  // The link carries the id, the picture the address. Both are escaped because a quote in either
  // would end the attribute early.
  return "<a href=\"myimage:" + htmlText(imageId) + "\"><img src=\"" + htmlText(address) + "\" width=\"" +
         std::to_string(width) + "\"></img></a>";
}

void OnceDynamicViewController::loadNormalDynContent(const Json& post) {
  progressView_->setHidden(true);
  // The time is worded relative to now and is part of the compared document, so loading the post
  // again after midnight yields a different text and the body is shown anew.
  std::string document = htmlContentWithTitle(GameCommon::fieldText(post, "title"),
                                              getDataWithTime(GameCommon::fieldText(post, "createDate")),
                                              GameCommon::fieldText(post, "msg"));
  for (const auto& key : ImageService::getImageIds(Json(GameCommon::fieldText(post, "img"))))
    document += imageHtmlWithId(key);
  // Runs over the finished document, so emoji codes are replaced in title and text alike, and the
  // comparison below sees the final form.
  document = UILabelPBEmojiLabel::getStr(document);
  if (bodyLoaded_ == "html:" + document) return;
  bodyLoaded_ = "html:" + document;
  // Loaded only when the document differs from the one shown, which keeps the reading position
  // after a comment brings a reload.
  mWebView_->loadHTMLString(document, "");
}

std::string OnceDynamicViewController::getDataWithTime(const std::string& createDate) {
  return getDataWithTime(createDate, GameCommon::getCurrentTime());
}

// Both times are texts in milliseconds. A post made at 09:05 shows 09:05 on its own day, 昨天 09:05
// on the next, 03月10日 09:05 later in the same year and the year in front of that in other years.
// Yesterday is tested before the year, so a post from the last evening of December still reads 昨天
// on the first of January.
std::string OnceDynamicViewController::getDataWithTime(const std::string& createDate, const std::string& now) {
  if (createDate.size() < 10 || now.size() < 10) return kUnknownTimeText;
  // The last three digits are the milliseconds; cutting them leaves whole seconds, as formatDate
  // is given here.
  const double c = static_cast<double>(base::integerValue(createDate.substr(0, createDate.size() - 3)));
  const double n = static_cast<double>(base::integerValue(now.substr(0, now.size() - 3)));
  const std::string dayC = base::formatDate(c, "yyyy-MM-dd");
  const std::string dayN = base::formatDate(n, "yyyy-MM-dd");
  const std::string hourC = base::formatDate(c, "HH:mm");
  if (dayC == dayN) return hourC;
  // Today starts at midnight of the current day.
  const double today = base::parseDate(dayN, "yyyy-MM-dd").value_or(n);
  // Twelve hours before midnight lies in yesterday even when the clocks change, and its date is
  // then read back as that day's midnight. Subtracting 86400 would land at 01:00 after a day of 25
  // hours and at 23:00 of the day before after one of 23. It serves only as a fallback if the date
  // cannot be read.
  const double yesterday = base::parseDate(base::formatDate(today - 43200, "yyyy-MM-dd"), "yyyy-MM-dd").value_or(today - 86400);
  if (c >= yesterday && c < today) return "昨天 " + hourC;
  // substr throws when it starts beyond the end, so both dates must have their full ten characters
  // before they are cut up.
  if (dayC.size() < 10 || dayN.size() < 10) return kUnknownTimeText;
  const std::string month = dayC.substr(5, 2);
  const std::string day = dayC.substr(8);
  if (dayC.compare(0, 4, dayN, 0, 4) == 0) return month + "月" + day + "日 " + hourC;
  return dayC.substr(0, 4) + "年" + month + "月" + day + "日 " + hourC;
}

// Gives each picture a handler that navigates to its address behind a scheme name; the web view
// asks before following it, and handleBridge opens the picture instead. The function around it
// keeps imgs and i out of the page's global names. Only pictures present when the script runs are
// reached.
std::string OnceDynamicViewController::createJavaScript() {
  // The tap is the picture's alone: the link around a picture of the plain post would otherwise
  // follow it and take the place of the picture's navigation.
  return "(function(){var imgs=document.getElementsByTagName('img');for(var i=0;i<imgs.length;i++){"
         "imgs[i].onclick=function(){document.location='pmqprotocol:'+this.src;return false;};}})();";
}

void OnceDynamicViewController::changeWebViewStyle(ui::WebView& webView) { WebPageBridge::fitPictures(webView); }

// Gives the whole area below the title to the page, on its own request. The same views must appear
// here and in showMenuView, or one of them stays hidden for good.
void OnceDynamicViewController::hiddenMenuView() {
  top_bg_->setHidden(true);
  headBtn_->setHidden(true);
  nickLabel_->setHidden(true);
  titleLabel_->setHidden(true);
  bottom_bg_->setHidden(true);
  progressView_->setHidden(true);
  layoutBody(0, true);
}

// Undoes hiddenMenuView, including the frame, which returns to its place below the author bar.
void OnceDynamicViewController::showMenuView() {
  top_bg_->setHidden(false);
  headBtn_->setHidden(false);
  nickLabel_->setHidden(false);
  titleLabel_->setHidden(false);
  bottom_bg_->setHidden(false);
  progressView_->setHidden(false);
  layoutBody(kAuthorBarHeight, false);
}

// The four character fields are read from the page, so they must be set before this call, as the
// record branch of handleBridge does.
void OnceDynamicViewController::toRecordPage(const std::string& address) {
  auto record = ScreenRegistry::make("AgainstRecordController", base::Json{{"myURL", address},
                                                                         {"characterId", characterId},
                                                                         {"characterName", characterName},
                                                                         {"gameId", gameId},
                                                                         {"realmName", realmName}});
  if (!record) return;
  // Hidden only once the screen exists; otherwise a failed creation would leave this page without
  // its tab bar.
  Custom_tabbar::showTabBar().hideTabBar(true);
  if (auto* navigation = navigationController()) navigation->pushViewController(record, true);
}

// picture is an address when isComeFrmeUrl is true and an image id otherwise; the browser has a
// separate entry for each.
void OnceDynamicViewController::toLookBigImage(const std::string& picture, bool isComeFrmeUrl) {
  auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
  if (isComeFrmeUrl) browser->showWithPictureURLs({picture}, 0);
  else browser->showWithPictureIDs({picture}, 0);
}

void OnceDynamicViewController::movie(const std::string& address) {
  // A player still open is dismissed first, so two never play over each other.
  if (moviePlayer_) moviePlayer_->dismiss();
  moviePlayer_ = VideoPlayerController::initWithFrame(view()->bounds());
  auto weak = weakPage();
  // Weak because the block is stored in the player itself; a strong pointer would keep the player
  // alive forever.
  const std::weak_ptr<VideoPlayerController> player = moviePlayer_;
  moviePlayer_->setDimissCompleteBlock([weak, player] {
    auto self = weak.lock();
    // The comparison guards against a late farewell: if player A is dismissed and B has taken its
    // place, A's block finds B in moviePlayer_ and leaves it alone.
    if (self && self->moviePlayer_ == player.lock()) self->moviePlayer_.reset();
  });
  moviePlayer_->setContentURL(address);
  view()->addSubview(moviePlayer_->view());
  // The view goes in first, as the switch to full screen starts from a player that is already on
  // the page.
  moviePlayer_->fullScreenButtonClick();
}

// ---- Web view ----

bool OnceDynamicViewController::shouldStartLoadWithRequest(ui::WebView& webView, const ui::WebRequest& request,
                                                           ui::WebViewNavigationType) {
  // Cleared for each new address; handleBridge sets it again if this one is a picture tap.
  // Returning false stops the load when the bridge has dealt with the address.
  isClickImage_ = false;
  return !handleBridge(webView, request.url);
}

// Returns true when the address was a command and must not be loaded, whether it was carried out,
// refused or malformed. Only false lets the web view go on. The first word found wins, so one
// address sets off at most one command.
bool OnceDynamicViewController::handleBridge(ui::WebView& webView, const std::string& address) {
  auto* navigation = navigationController();
  auto push = [navigation](std::shared_ptr<ui::ViewController> screen) {
    if (navigation && screen) navigation->pushViewController(std::move(screen), true);
  };
  // Commands count only from the application server's own pages; the picture taps also from the
  // plain post's document, which has no address of its own.
  const bool own = WebPageBridge::obeys(webView);
  // This is the address of the page now shown, not of the one asked for; it tells who is giving
  // the command.
  const std::string shown = webView.request().url;
  const bool plainDocument = shown.empty() || shown == "about:blank";
  const std::initializer_list<std::string_view> order = {
      WebPageBridge::kLableItemClick, kSubscribeClick, kLookCurrentClick, kHiddenMenuAction,
      WebPageBridge::kPageFinish, kRecordItemClick, kRoleItemClick, kClickUserListener};
  for (std::string_view command : order) {
    if (!WebPageBridge::holds(address, command)) continue;
    // A refused command still counts as handled, otherwise the web view would try to open it as a
    // page.
    if (!own) return true;
    const std::string rest = WebPageBridge::argumentText(address, command);
    if (command == kSubscribeClick) {
      push(ScreenRegistry::make("ChannelViewController", base::Json{{"channelId", rest}}));
    } else if (command == kLookCurrentClick) {
      // Split before unescaping, so a comma still written as %2C at this point does not cut a name
      // in two. Fewer than three parts are dropped without a message.
      const auto parts = splitAt(rest, ',');
      if (parts.size() < 3) return true;
      auto current = ScreenRegistry::make("LookCurrentController", base::Json{{"pigId", ""},
                                                                              {"gameid", unescaped(parts[0])},
                                                                              {"realm", unescaped(parts[1])},
                                                                              {"characterName", unescaped(parts[2])}});
      if (!current) return true;
      Custom_tabbar::showTabBar().hideTabBar(true);
      push(current);
    } else if (command == kHiddenMenuAction) {
      const Json argument = WebPageBridge::argument(address, command);
      if (!argument.is_object()) return true;
      // Any whole number other than 0 hides the bars, 0 brings them back; an argument that is not
      // a dictionary changes nothing.
      if (base::integerValue(GameCommon::fieldText(argument, "isHidden")) != 0) hiddenMenuView();
      else showMenuView();
    } else if (command == kRecordItemClick) {
      const auto parts = splitAt(rest, ',');
      // The record path is one of the server's own: a path, never an address of its own.
      if (parts.size() < 5 || parts[0].empty() || parts[0][0] != '/' || parts[0].rfind("//", 0) == 0) return true;
      // The text holds path, character id, name, realm and game id in that order:
      // /r,12,Kor,North,1 sets 12, Kor, North and 1 and opens /r on the server. The fields are
      // stored first because toRecordPage reads them.
      characterId = parts[1];
      characterName = parts[2];
      realmName = parts[3];
      gameId = parts[4];
      toRecordPage(AppServer::address() + parts[0]);
    } else if (command == kRoleItemClick) {
      // Here the text is unescaped before it is split, so separators written as %2C count too. The
      // parts are character id, name, realm and game id.
      const auto parts = splitAt(unescaped(rest), ',');
      if (parts.size() < 4) return true;
      // Game id 2 has a screen of its own; all others share the second one. The two take the game
      // id under different names, gameID and gameId.
      if (parts[3] == "2") {
        push(ScreenRegistry::make("ViewController", base::Json{{"characterName", parts[1]},
                                                               {"isSwitch", true},
                                                               {"isbtn", true},
                                                               {"realm", parts[2]},
                                                               {"gameID", parts[3]},
                                                               {"characterId", parts[0]}}));
      } else {
        push(ScreenRegistry::make("H5CharacterDetailsViewController", base::Json{{"characterId", parts[0]},
                                                                                 {"gameId", parts[3]},
                                                                                 {"myViewType", 0},
                                                                                 {"realm", parts[2]},
                                                                                 {"characterName", parts[1]}}));
      }
    } else if (command == kClickUserListener) {
      if (!GameCommon::isEmtity(m_userid_)) actionToUerInfo(rest, "OnceDynamicViewController");
    } else {
      // The post page opens another page only from a dictionary.
      if (command == WebPageBridge::kLableItemClick && !WebPageBridge::argument(address, command).is_object())
        return true;
      WebPageBridge::perform(*this, command, address);
    }
    return true;
  }
  if (address.find(kPictureScheme) != std::string::npos) {
    if (!own && !plainDocument) return true;
    // Set so that videoStarted and videoFinished leave the screen's orientation alone while the
    // picture is looked at.
    isClickImage_ = true;
    // Removing the scheme leaves the address the script took from the picture's src, hence true
    // for an address instead of an id.
    toLookBigImage(replacedAll(address, kPictureScheme, ""), true);
    return true;
  }
  if (WebPageBridge::holds(address, kCxClick)) {
    if (!own) return true;
    // A video may turn the screen, so the mark of a picture tap is cleared before the player
    // opens.
    isClickImage_ = false;
    movie(WebPageBridge::argumentText(address, kCxClick));
    return true;
  }
  for (std::string_view command : {WebPageBridge::kCopyClick, WebPageBridge::kChannelContent,
                                   WebPageBridge::kPurchaseOfGoods}) {
    if (!WebPageBridge::holds(address, command)) continue;
    // The buy screen opens only from a dictionary here.
    if (command == WebPageBridge::kPurchaseOfGoods && !WebPageBridge::argument(address, command).is_object())
      return true;
    // Only here does the page's origin matter for these three; the return below keeps the address
    // from loading in either case.
    if (own) WebPageBridge::perform(*this, command, address);
    return true;
  }
  return false;
}

void OnceDynamicViewController::webViewDidFinishLoad(ui::WebView& webView) {
  // Repeated after each load, since both the styling and the tap handlers belong to the document
  // and vanish with it.
  changeWebViewStyle(webView);
  webView.stringByEvaluatingJavaScriptFromString(createJavaScript());
}

void OnceDynamicViewController::didFailLoadWithError(ui::WebView& webView, const ui::WebError& error) {
  // A cancelled load is often one that a newer load replaced; stopping the web view then would end
  // the newer one.
  if (error.code != ui::WebError::kCancelled) webView.stopLoading();
}

// The bar fades in at the start and out at the end; values in between only move it. The animations
// hold their own pointer to the bar, so it lasts until they finish.
void OnceDynamicViewController::webViewProgressUpdateProgress(ui::WebViewProgress&, double fraction) {
  auto bar = progressView_;
  if (!bar) return;
  auto& application = ui::Application::shared();
  if (fraction <= 0) {
    application.setNetworkActivityIndicatorVisible(true);
    bar->setProgress(0, false);
    ui::View::animate(kProgressFade, [bar] { bar->setAlpha(1); });
  } else if (fraction >= 1) {
    application.setNetworkActivityIndicatorVisible(false);
    // The bar first runs to its end: the fade waits for what was left of it.
    const double delay = std::max(0.0, 1 - bar->progress());
    ui::View::animate(kProgressFade, delay, ui::ViewAnimationOptions::None, [bar] { bar->setAlpha(0); });
  }
  bar->setProgress(fraction, false);
}
