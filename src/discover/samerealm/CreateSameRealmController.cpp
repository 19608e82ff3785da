/*
 * Runs the card editor from loading the tags to sending the result. viewDidLoad() builds the
 * screen and asks for the tags of gameid_; their arrival in setTags() fills the cloud and, the
 * first time, puts in the old card's text and tags. Taps change tempTagIds_, the record of what is
 * chosen, while the text stays in m_miaoshuTV_. createItem() gathers both with characterInfo_ and
 * goes through the create or the change method to sendCard(). gameid_ and sameRealmInfo_ have to
 * be set before the view loads. Network callbacks hold a weak pointer, so a destroyed editor
 * ignores late answers.
 */
#include "discover/samerealm/CreateSameRealmController.h"

#include <algorithm>

#include "app/GameCommon.h"
#include "base/Text.h"
#include "discover/samerealm/SameRealmTagVIew.h"
#include "discover/samerealm/TagColorManager.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/RequestTaskService.h"
#include "net/ItemManager.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/Layer.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "widgets/FriendlyLoadingView.h"

namespace {

// The card's own fields, read by the field rule, from a dictionary only.
std::string createSameRealmField(const base::Json& dictionary, const char* key) {
  return dictionary.is_object() ? GameCommon::fieldText(dictionary, key) : std::string();
}

}  // namespace

CreateSameRealmController::~CreateSameRealmController() {
  // The observers capture a bare this, so they must go before the object does. The views are
  // checked because they exist only once viewDidLoad() has run.
  base::NotificationCenter::defaultCenter().removeObserver(this);
  if (m_miaoshuTV_) m_miaoshuTV_->setDelegate(nullptr);
  if (tempView_) tempView_->setDelegate(nullptr);
}

std::weak_ptr<CreateSameRealmController> CreateSameRealmController::weakEditor() {
  return std::static_pointer_cast<CreateSameRealmController>(shared_from_this());
}

void CreateSameRealmController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  tempTagIds_.clear();
  const ui::Size screen = ui::Screen::main().size();
  bgView_ = std::make_shared<ui::View>(ui::Rect::make(10, startX + 10, screen.width - 20, 100));
  bgView_->setBackgroundColor(ui::Color::whiteColor());
  view()->addSubview(bgView_);
  m_miaoshuTV_ = std::make_shared<ui::TextView>(ui::Rect::make(0, 0, screen.width - 20, 100));
  m_miaoshuTV_->setFont(ui::Font::boldSystemFont(13));
  m_miaoshuTV_->setTextColor(ui::Color::rgb(0, 0, 0));
  m_miaoshuTV_->setBackgroundColor(ui::Color::clear());
  m_miaoshuTV_->layer()->setBorderWidth(0.5);
  m_miaoshuTV_->layer()->setBorderColor(ui::Color::rgb255(200, 200, 200));
  m_miaoshuTV_->layer()->setCornerRadius(5);
  m_miaoshuTV_->setReturnKeyType(ui::ReturnKeyType::Done);
  m_miaoshuTV_->setDelegate(this);
  bgView_->addSubview(m_miaoshuTV_);
  placeholderL_ = std::make_shared<ui::Label>(ui::Rect::make(5, 5, screen.width - 30, 20));
  placeholderL_->setText(kPlaceholder);
  placeholderL_->setFont(ui::Font::systemFont(14));
  placeholderL_->setTextColor(ui::Color::rgb255(190, 190, 190));
  placeholderL_->setUserInteractionEnabled(false);
  bgView_->addSubview(placeholderL_);

  const double boxBottom = bgView_->frame().maxY();
  auto line = std::make_shared<ui::View>(ui::Rect::make(10, boxBottom + 20, screen.width - 20, 1));
  line->setBackgroundColor(ui::Color::rgb255(225, 225, 225));
  view()->addSubview(line);
  auto caption = std::make_shared<ui::Label>(ui::Rect::make(10, line->frame().maxY() + 10, screen.width - 20, 20));
  caption->setText("为自己选择个标签");
  caption->setFont(ui::Font::systemFont(14));
  caption->setTextColor(ui::Color::rgb255(150, 150, 150));
  caption->setTextAlignment(ui::TextAlignment::Left);
  view()->addSubview(caption);
  tempView_ = std::make_shared<TabCloudView>(ui::Rect::make(10, caption->frame().maxY() + 10, screen.width - 20, 200));
  tempView_->setDelegate(this);
  tempView_->setHidden(true);
  view()->addSubview(tempView_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);
  setTopViewWithTitle(kTitle, true);

  // From under the message box down to the top bar's height and 100 points above the bottom.
  const double overlayTop = boxBottom + 20;
  // With startX 64 and a 568 point screen the message box ends at 174, the overlay starts at 194
  // and is 568 - 164 - 194 = 210 high, ending at 404. It covers the caption and leaves the message
  // box free.
  friendlyLoadingView = std::make_shared<FriendlyLoadingView>(
      ui::Rect::make(0, overlayTop, screen.width, screen.height - (startX + 100) - overlayTop));
  friendlyLoadingView->setBackgroundColor(ui::Color::rgb255(250, 250, 250));
  auto weak = weakEditor();
  friendlyLoadingView->setReloadButtonClickedCompleted(std::function<void()>([weak] {
    if (auto self = weak.lock()) self->getSameRealmTags(self->gameid_);
  }));
  view()->addSubview(friendlyLoadingView);

  sendButton_ = rightButton(ui::Image::named("finish_btn_icon_normal"), ui::Image::named("finish_btn_icon_click"),
                            [this](ui::Control& sender) { createItem(&sender); });
  view()->addSubview(sendButton_);

  auto& center = base::NotificationCenter::defaultCenter();
  // This observer has no sender filter, yet textViewStart() reads only m_miaoshuTV_, so a change
  // in another text view just sets the same placeholder again. The next one is limited to the
  // message field.
  center.addObserver(this, ui::TextView::kTextDidChangeNotification, nullptr,
                     [this](const base::Notification& note) { textViewStart(note); });
  center.addObserver(this, ui::TextView::kTextDidChangeNotification, m_miaoshuTV_.get(),
                     [this](const base::Notification& note) { textFieldDidChange(note); });
  // A tap outside the field closes the keyboard and lets the tap through.
  outsideTap_ = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { touchesBegan(); });
  outsideTap_->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(outsideTap_);

  getSameRealmTags(gameid_);
}

void CreateSameRealmController::showfriendlyLoadingText() {
  // An overlay that has been taken off the view is not brought back: a later load then runs
  // without it.
  if (!friendlyLoadingView || friendlyLoadingView->superview() != view().get()) return;
  friendlyLoadingView->showFriendlyLoadingViewWithText("加载标签中...", true);
}

void CreateSameRealmController::hidefriendlyLoadingText(const base::Json& tags) {
  if (!friendlyLoadingView) return;
  if (tags.is_array() && !tags.empty()) {
    friendlyLoadingView->hideLoadingView();
  } else {
    friendlyLoadingView->showPromptViewWithTextBtnEnable("暂无标签数据!");
  }
}

void CreateSameRealmController::errorfriendlyLoadingText() {
  if (friendlyLoadingView) friendlyLoadingView->showReloadViewWithText("加载失败，轻触屏幕重新加载");
}

void CreateSameRealmController::getSameRealmTags(const std::string& gameId) {
  if (GameCommon::isEmtity(gameId)) return;
  showfriendlyLoadingText();
  auto weak = weakEditor();
  ItemManager::singleton().getSameRealmTag(
      gameId,
      [weak](const base::Json& tags) {
        auto self = weak.lock();
        if (!self) return;
        // On an empty list the overlay turns into the prompt and setTags() returns at once, so the
        // cloud is left as it was.
        self->hidefriendlyLoadingText(tags);
        self->setTags(tags);
      },
      [weak](const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        self->errorfriendlyLoadingText();
        self->showErrorMsg(error);
      });
}

void CreateSameRealmController::setTags(const base::Json& tags) {
  if (!tags.is_array() || tags.empty()) return;
  tempView_->setHidden(false);
  tempView_->setTags(tags);
  // A second delivery rebuilds the cloud: the tags chosen so far stay chosen where they still
  // are, and the ones gone from the list are dropped.
  std::vector<std::string> kept;
  for (const auto& id : tempTagIds_) {
    if (kept.size() >= kMostTags) break;
    if (SameRealmTagVIew* tag = tagViewOf(id)) {
      tag->setAlpha(1);
      tag->setBackgroundColor(ui::Color::rgb255(104, 189, 255));
      kept.push_back(id);
    }
  }
  tempTagIds_ = kept;
  // The old card goes in once only. Doing it again on a second list would overwrite the text typed
  // since, and setTagOnClick() would switch off the tags just restored.
  if (prefilled_) return;
  prefilled_ = true;
  initChangSameRealm();
}

void CreateSameRealmController::initChangSameRealm() {
  if (sameRealmInfo_.is_null()) return;
  base::Json tagList = base::Json::array();
  if (sameRealmInfo_.is_object() && sameRealmInfo_.contains("tagList") && sameRealmInfo_["tagList"].is_array()) {
    tagList = sameRealmInfo_["tagList"];
  }
  m_miaoshuTV_->setText(createSameRealmField(sameRealmInfo_, "msg"));
  placeholderL_->setText("");
  for (const auto& tag : tagList) {
    const std::string id = GameCommon::fieldText(tag, "tagId");
    // Matching needs the tag views that setTags() has just built. Going through setTagOnClick()
    // gives the old tags the same colour and the same limit of three as a tap. The walk is over a
    // copy of the subview list, so it does not depend on what the click does to the cloud.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>(tempView_->subviews())) {
      auto* tagView = dynamic_cast<SameRealmTagVIew*>(view.get());
      if (tagView != nullptr && tagView->tagId() == id) setTagOnClick(id, *tagView);
    }
  }
}

// Children that are not tag views fail the cast and are skipped. The caller does not own the
// result and must not keep it across setTags(), which rebuilds the cloud.
SameRealmTagVIew* CreateSameRealmController::tagViewOf(const std::string& tagId) const {
  for (const auto& view : tempView_->subviews()) {
    auto* tagView = dynamic_cast<SameRealmTagVIew*>(view.get());
    if (tagView != nullptr && tagView->tagId() == tagId) return tagView;
  }
  return nullptr;
}

void CreateSameRealmController::tagOnClick(TabCloudView&, SameRealmTagVIew& tagView, const base::Json& tagInfo) {
  setTagOnClick(GameCommon::fieldText(tagInfo, "tagId"), tagView);
}

// Switches one tag on or off. With A, B and C chosen, D gets the message and changes nothing; a
// tap on B removes it and gives it back its own colour, and D then fits, leaving A, C, D. An id is
// looked up before it is added, so the list holds no id twice and keeps the order of choosing.
void CreateSameRealmController::setTagOnClick(const std::string& tagId, SameRealmTagVIew& tagView) {
  const auto found = std::find(tempTagIds_.begin(), tempTagIds_.end(), tagId);
  if (found != tempTagIds_.end()) {
    tagView.setAlpha(1);
    tagView.setBackgroundColor(TagColorManager::singleton().getTagColor(tagId));
    tempTagIds_.erase(found);
  } else if (tempTagIds_.size() < kMostTags) {
    tagView.setAlpha(1);
    tagView.setBackgroundColor(ui::Color::rgb255(104, 189, 255));
    tempTagIds_.push_back(tagId);
  } else {
    showMessageWithContent("最多只能选择3个标签");
  }
}

// gameid_ only picks the tag list; the game sent comes from characterInfo_, along with the
// character and realm. A card in sameRealmInfo_ decides between changing and creating, and only
// the change carries its sameRealmId.
void CreateSameRealmController::createItem(ui::Control*) {
  const std::string gameId = createSameRealmField(characterInfo_, "gameid");
  const std::string characterId = createSameRealmField(characterInfo_, "id");
  const std::string realm = createSameRealmField(characterInfo_, "simpleRealm");
  base::Json ids = base::Json::array();
  for (const auto& id : tempTagIds_) ids.push_back(id);
  const std::string tagIds = tempTagIds_.empty() ? std::string() : GameCommon::getImageIdsStr(ids);
  const std::string msg = m_miaoshuTV_->text();
  if (!sameRealmInfo_.is_null()) {
    changSameRealmDataByNet(gameId, characterId, realm, tagIds, msg, createSameRealmField(sameRealmInfo_, "sameRealmId"));
  } else {
    createSameRealmDataByNet(gameId, characterId, realm, tagIds, msg);
  }
}

void CreateSameRealmController::createSameRealmDataByNet(const std::string& gameId, const std::string& characterId,
                                                         const std::string& realm, const std::string& tagIds,
                                                         const std::string& msg) {
  // A missing game, character or realm ends the call without a message, while a form with neither
  // text nor tags gets one. Either of the two is enough: the text "hi" without tags is sent as msg
  // with no tagIds key, and tags without text are sent with an empty msg.
  if (GameCommon::isEmtity(gameId) || GameCommon::isEmtity(characterId) || GameCommon::isEmtity(realm)) return;
  if (GameCommon::isEmtity(msg) && GameCommon::isEmtity(tagIds)) {
    showMessageWithContent("请把信息填写完整");
    return;
  }
  base::Json params{{"gameid", gameId}, {"characterId", characterId}, {"realm", realm}};
  if (!tagIds.empty()) params["tagIds"] = tagIds;
  params["msg"] = msg;
  sendCard(RequestCode::kDiscover384, params, "创建成功");
}

// Keeps the same checks as createSameRealmDataByNet(), so a rule changed in one has to be changed
// in the other. It differs in the request code, the closing text and the sameRealmId that names
// the card.
void CreateSameRealmController::changSameRealmDataByNet(const std::string& gameId, const std::string& characterId,
                                                        const std::string& realm, const std::string& tagIds,
                                                        const std::string& msg, const std::string& sameRealmId) {
  if (GameCommon::isEmtity(gameId) || GameCommon::isEmtity(characterId) || GameCommon::isEmtity(realm)) return;
  if (GameCommon::isEmtity(msg) && GameCommon::isEmtity(tagIds)) {
    showMessageWithContent("请把信息填写完整");
    return;
  }
  base::Json params{{"gameid", gameId}, {"characterId", characterId}, {"realm", realm}};
  if (!tagIds.empty()) params["tagIds"] = tagIds;
  params["msg"] = msg;
  params["sameRealmId"] = sameRealmId;
  sendCard(RequestCode::kDiscover386, params, "修改成功");
}

// Both kinds of card end here. doneText is kept as a bare pointer until the answer comes, so it
// must be a string that outlives the request, such as the literals passed above.
void CreateSameRealmController::sendCard(const std::string& code, const base::Json& params, const char* doneText) {
  auto weak = weakEditor();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto self = weak.lock(); self && self->hud) self->hud->show(true);
      },
      code,
      [weak, doneText](const io::HttpOperationRef&, const base::Json& entity) {
        // The locked pointer keeps the editor alive to the end of this callback, even if the pop
        // drops its last other owner.
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        // Posted before the pop and only on success; a failure leaves the editor open with its
        // text and tags for another try.
        base::NotificationCenter::defaultCenter().post(kChangedNotification, &entity);
        self->showMessageWindowWithContent(doneText, 0);
        if (auto* navigation = self->navigationController()) navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto self = weak.lock();
        if (!self) return;
        if (self->hud) self->hud->hide(true);
        self->showErrorMsg(error);
      },
      className());
}

void CreateSameRealmController::leave() {
  if (auto* navigation = navigationController()) navigation->popViewController(true);
  RequestTaskService::singleton().clearRequest(className());
}

void CreateSameRealmController::backButtonClick(ui::Control* sender) {
  // Only typed text asks for confirmation; chosen tags alone do not.
  if (GameCommon::isEmtity(m_miaoshuTV_->text())) {
    BaseViewController::backButtonClick(sender);
    return;
  }
  auto alert = std::make_shared<ui::AlertView>("提示", "您确定要放弃发布?", weakEditor(), "确定",
                                               std::vector<std::string>{"取消"});
  alert->setTag(kLeaveAlertTag);
  alert->show();
}

void CreateSameRealmController::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() == kLeaveAlertTag) {
    // 确定 is given in the cancel button's place, so the cancel index is the one that leaves; 取消
    // goes on to the return and the editor stays.
    if (buttonIndex == alert.cancelButtonIndex()) leave();
    return;
  }
  BaseViewController::clickedButtonAtIndex(alert, buttonIndex);
}

// Runs after each change, so deleting all the text brings the placeholder back.
void CreateSameRealmController::textViewStart(const base::Notification&) {
  placeholderL_->setText(GameCommon::isEmtity(m_miaoshuTV_->text()) ? kPlaceholder : "");
}

void CreateSameRealmController::textFieldDidChange(const base::Notification&) {
  // While a Chinese composition is open the text is not final yet.
  if (ui::Keyboard::shared().primaryLanguage() == "zh-Hans" && m_miaoshuTV_->markedTextRange()) return;
  // Length is counted in UTF-16 units, not UTF-8 bytes: 15 common Chinese characters are 45 bytes
  // but 15 units and pass, while a sixteenth is cut off and the alert is shown.
  const std::u16string units = base::toUtf16(m_miaoshuTV_->text());
  if (units.size() <= kLongestMessage) return;
  m_miaoshuTV_->setText(base::toUtf8(units.substr(0, kLongestMessage)));
  showAlertViewWithTitle("提示", "请将字数控制在15个以内", "好的");
}

bool CreateSameRealmController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                        const std::string& replacement) {
  // The Done key arrives as a line break, which is refused and closes the keyboard instead. Pasted
  // text with a break anywhere in it is refused whole. The last three breaks take several bytes in
  // UTF-8, so they are searched for as strings, not as a set of bytes.
  if (replacement.find_first_of("\n\r") != std::string::npos || replacement.find("\u2028") != std::string::npos ||
      replacement.find("\u2029") != std::string::npos || replacement.find("\u0085") != std::string::npos) {
    textView.resignFirstResponder();
    return false;
  }
  return true;
}

void CreateSameRealmController::touchesBegan() {
  if (m_miaoshuTV_) m_miaoshuTV_->resignFirstResponder();
}
