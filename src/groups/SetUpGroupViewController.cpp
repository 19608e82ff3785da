/*
 * Lays out the application form, prefills it and submits it. viewDidLoad creates the controls and
 * ends with selectServerNameOK, which writes the current character into the character field and
 * the reason. The OK button leads to updateInfo, which stops at the first check that fails and
 * otherwise passes the parameters to getInfoToNetWithparamDict. Success pops the page, while
 * failure leaves it open with the text intact. The group id comes only from setGroupid, so that
 * has to be called before the form is submitted.
 */
#include "groups/SetUpGroupViewController.h"

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Text.h"
#include "app/MImageCache.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextField.h"
#include "ui/TextLayout.h"

namespace {

// The current character's field, the empty text when there is none.
std::string setUpGroupCharacterText(const char* key) {
  // The shared record can be absent or hold something other than an object, so both are ruled out
  // before a field is read from it.
  const base::JsonRef character = TempData::sharedInstance().getCharacterInfo();
  if (!character || !character->is_object()) return {};
  return GameCommon::fieldText(*character, key);
}

}  // namespace

SetUpGroupViewController::~SetUpGroupViewController() {
  // The text view holds a plain pointer to this page as its delegate and is handed out as a shared
  // pointer, so it can outlive the page. Clearing the pointer prevents a call into a destroyed
  // object.
  if (m_textView_) m_textView_->setDelegate(nullptr);
}

void SetUpGroupViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  setTopViewWithTitle("申请加入", true);
  const double width = ui::Screen::main().bounds().width();
  // The handlers below are stored in controls that the page itself keeps alive, so capturing a
  // strong pointer would form a cycle and the page would never be freed. Each handler locks the
  // weak pointer and does nothing once the page is gone. shared_from_this also requires that the
  // page is already owned by a shared_ptr when its view loads.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto self = [weak] {
    return std::static_pointer_cast<SetUpGroupViewController>(weak.lock());
  };

  auto ok = std::make_shared<ui::Button>(ui::Rect::make(width - 65, 20, 65, 44));
  ok->setBackgroundImage(MImageCache::sharedImageCache().imageFromKey("okButton"),
                         ui::ControlState::Normal);
  ok->setBackgroundImage(nullptr, ui::ControlState::Highlighted);
  ok->setBackgroundColor(ui::Color::clear());
  ok->addTarget([self](ui::Control& sender) {
    if (auto page = self()) page->updateInfo(&sender);
  }, ui::ControlEvents::TouchUpInside);
  view()->addSubview(ok);

  auto row = std::make_shared<ui::ImageView>(ui::Rect::make(10, startX + 10, width - 20, 40));
  row->setImage(MImageCache::sharedImageCache().imageFromKey("group_cardtf"));
  row->setUserInteractionEnabled(true);
  view()->addSubview(row);
  auto name = std::make_shared<ui::Label>(ui::Rect::make(10, 1, 80, 38));
  name->setText("角色名");
  name->setFont(ui::Font::boldSystemFont(15));
  name->setTextColor(ui::Color::white(0.4));
  name->setBackgroundColor(ui::Color::clear());
  row->addSubview(name);
  // The field fills the space between the caption and the arrow. On a screen 320 wide the row is
  // 300 wide, the field runs from 70 to 260 and the arrow takes the last 40.
  m_searchTf_ = std::make_shared<ui::TextField>(ui::Rect::make(70, 0, width - 20 - 70 - 40, 40));
  m_searchTf_->setFont(ui::Font::systemFont(15));
  m_searchTf_->setTextColor(ui::Color::gray());
  m_searchTf_->setTextAlignment(ui::TextAlignment::Right);
  m_searchTf_->setPlaceholder("请选择角色");
  m_searchTf_->setAdjustsFontSizeToFitWidth(true);
  m_searchTf_->setReturnKeyType(ui::ReturnKeyType::Done);
  m_searchTf_->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
  // Touches cannot start editing here; the text is written by selectServerNameOK.
  m_searchTf_->setUserInteractionEnabled(false);
  row->addSubview(m_searchTf_);
  auto arrow = std::make_shared<ui::Button>(ui::Rect::make(width - 20 - 40, 0, 40, 40));
  arrow->setImage(MImageCache::sharedImageCache().imageFromKey("arrow_bottom"),
                  ui::ControlState::Normal);
  arrow->setImageEdgeInsets({16, 14, 16, 14});
  arrow->addTarget([self](ui::Control& sender) {
    if (auto page = self()) page->result(&sender);
  }, ui::ControlEvents::TouchUpInside);
  row->addSubview(arrow);

  m_textView_ = std::make_shared<ui::TextView>(ui::Rect::make(10, startX + 80, width - 20, 150));
  m_textView_->setBackgroundColor(ui::Color::whiteColor());
  m_textView_->layer()->setCornerRadius(5);
  m_textView_->layer()->setBorderWidth(1);
  m_textView_->layer()->setBorderColor(ui::Color::white(200.0 / 255));
  m_textView_->setFont(ui::Font::boldSystemFont(15));
  m_textView_->setTextColor(ui::Color::white(0.4));
  m_textView_->setDelegate(this);
  view()->addSubview(m_textView_);

  // This label imitates a placeholder for the text view. It is added after the text view so that
  // it lies on top, and it ignores touches so that a tap on it still reaches the text view.
  placeholderL_ = std::make_shared<ui::Label>(ui::Rect::make(15, startX + 83, width - 30, 20));
  placeholderL_->setText(kPlaceholder);
  placeholderL_->setTextColor(ui::Color::gray());
  placeholderL_->setFont(ui::Font::boldSystemFont(15));
  placeholderL_->setBackgroundColor(ui::Color::clear());
  placeholderL_->setUserInteractionEnabled(false);
  view()->addSubview(placeholderL_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  view()->addSubview(hud);

  auto tap = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer& sender) {
    if (auto page = self()) page->viewTapped(sender);
  });
  // Without this, the recognizer covering the whole page would cancel the touches of the buttons
  // beneath it. A tap on OK thus both dismisses the keyboard and submits.
  tap->setCancelsTouchesInView(false);
  tap->setDelegate(this);
  view()->addGestureRecognizer(tap);

  // This has to stay last, because it writes to the two fields and the placeholder label created
  // above.
  selectServerNameOK(nullptr);
}

// Replaces whatever the user has typed. With realm "A" and name "B" the field becomes "A-B" and
// the reason "A-B 申请入群" followed by a line break, so the user can go on writing on a new line. The
// placeholder is blanked because the text set here is not empty.
void SetUpGroupViewController::selectServerNameOK(const base::Json&) {
  const std::string realm = setUpGroupCharacterText("simpleRealm");
  const std::string name = setUpGroupCharacterText("name");
  placeholderL_->setText("");
  m_textView_->setText(realm + "-" + name + " 申请入群\n");
  m_searchTf_->setText(realm + "-" + name);
  m_textView_->becomeFirstResponder();
}

// Returning true accepts every edit, so an overlong reason can be typed and is refused only in
// updateInfo.
bool SetUpGroupViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange,
                                                       const std::string& replacement) {
  const bool empty = textView.text().empty() && replacement.empty();
  placeholderL_->setText(empty ? kPlaceholder : "");
  return true;
}

void SetUpGroupViewController::viewTapped(ui::GestureRecognizer&) {
  if (m_searchTf_->isFirstResponder()) m_searchTf_->resignFirstResponder();
  if (m_textView_->isFirstResponder()) m_textView_->resignFirstResponder();
}

void SetUpGroupViewController::result(ui::Control*) { m_searchTf_->becomeFirstResponder(); }

void SetUpGroupViewController::updateInfo(ui::Control*) {
  // The cleaned field text serves only for the emptiness check. The id and game that are sent are
  // read again from the current character below.
  std::string character = base::trimWhitespace(m_searchTf_->text());
  std::erase(character, '\r');
  std::erase(character, '\n');
  if (character.empty()) {
    showAlertViewWithTitle("提示", "选择角色", "确定");
    return;
  }
  const std::string reason = m_textView_->text();
  if (GameCommon::isEmtity(reason)) {
    showAlertViewWithTitle("提示", "请填写申请", "确定");
    return;
  }
  // The prefilled realm and name count towards the limit too. A length of exactly 30 passes, since
  // only a greater one is refused.
  if (GameCommon::shareGameCommon().unicodeLengthOfString(reason) > kMaxReasonLength) {
    showAlertViewWithTitle("提示", "输入字数超过上限，请修改！", "确定");
    return;
  }
  base::Json params = base::Json::object();
  params["msg"] = reason;
  params["groupId"] = groupid_;
  params["characterId"] = setUpGroupCharacterText("id");
  params["gameid"] = setUpGroupCharacterText("gameid");
  getInfoToNetWithparamDict(params, RequestCode::kGroupInfo232);
}

void SetUpGroupViewController::getInfoToNetWithparamDict(const base::Json& params,
                                                         const std::string& method) {
  // The answer may arrive after the user has left the page, so the callbacks hold it weakly and
  // skip their work when it no longer exists.
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  const auto self = [weak] {
    return std::static_pointer_cast<SetUpGroupViewController>(weak.lock());
  };
  RequestForResultManager::singleton().requestResult(
      params,
      [self] {
        if (auto page = self(); page && page->hud) page->hud->show(true);
      },
      method,
      [self](const io::HttpOperationRef&, const base::Json&) {
        auto page = self();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showMessageWindowWithContent("提交成功", 0);
        if (auto* navigation = page->navigationController()) navigation->popViewController(true);
      },
      [self](const io::HttpOperationRef&, const base::Json& error) {
        auto page = self();
        if (!page) return;
        if (page->hud) page->hud->hide(true);
        page->showErrorMsg(error);
      },
      className());
}
