/*
 * Edits the nickname or the signature of the own profile and saves it. The edit type must be set
 * before the view loads, because viewDidLoad derives the length limit, the layout and the title
 * from it, and fieldKey later derives the request's key. Typing passes through the text view's
 * delegate calls, which hold a signature to its limit and refresh the counter. saveChanged checks
 * the text again, sends it, and on success stores the answer, informs the delegate and closes the
 * screen.
 */
#include "profile/editor/EditMessageViewController.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/Text.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"

namespace {

// Any other type is handled as the nickname throughout.
constexpr int64_t kEditSignatureType = 3;

}  // namespace

EditMessageViewController::~EditMessageViewController() {
  // The text view holds a plain pointer to this controller and may be kept alive by another owner,
  // so the link is cut before the controller goes.
  if (m_contentTextView_) m_contentTextView_->setDelegate(nullptr);
}

std::weak_ptr<EditMessageViewController> EditMessageViewController::weakSelf() {
  return std::static_pointer_cast<EditMessageViewController>(shared_from_this());
}

std::string EditMessageViewController::fieldKey() const {
  return editType_ == kEditSignatureType ? "signature" : "nickname";
}

void EditMessageViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  const bool signature = editType_ == kEditSignatureType;
  m_maxZiShu_ = signature ? 140 : 6;
  const double width = ui::Screen::main().size().width;
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));

  m_contentTextView_ = std::make_shared<ui::TextView>(ui::Rect::make(0, startX + 10, width, signature ? 174 : 34));
  m_contentTextView_->setBackgroundColor(ui::Color::whiteColor());
  m_contentTextView_->setFont(ui::Font::boldSystemFont(15));
  m_contentTextView_->layer()->setCornerRadius(5);
  m_contentTextView_->setClipsToBounds(true);
  m_contentTextView_->setText(placeHold_);
  m_contentTextView_->setDelegate(this);
  view()->addSubview(m_contentTextView_);
  m_contentTextView_->becomeFirstResponder();

  // For a signature the counter starts exactly where the input ends, at 10 + 174 = 184 below
  // startX. The nickname's input ends at 44 and its counter starts at 62.
  m_ziNumLabel_ = std::make_shared<ui::Label>(ui::Rect::make(width - 10 - 150, startX + (signature ? 184 : 62), 150, 20));
  m_ziNumLabel_->setTextColor(ui::Color::gray());
  m_ziNumLabel_->setFont(ui::Font::systemFont(12));
  m_ziNumLabel_->setTextAlignment(ui::TextAlignment::Right);
  m_ziNumLabel_->setBackgroundColor(ui::Color::clear());
  view()->addSubview(m_ziNumLabel_);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("修改中...");
  view()->addSubview(hud);

  setTopViewWithTitle(signature ? "个性签名" : "昵称", true);
  auto save = rightButton(ui::Image::named("finish_btn_icon_normal"), ui::Image::named("finish_btn_icon_click"),
                          ui::Rect::make(width - 65, marginTop, 65, 44), [this](ui::Control&) { saveChanged(); });
  view()->addSubview(save);

  // A touch outside the input puts the keyboard away.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  // Lets touches through to the views beneath, so that the tap recognizer does not take them from
  // the buttons.
  tap->setCancelsTouchesInView(false);
  tap->addTarget([this](ui::GestureRecognizer&) { m_contentTextView_->resignFirstResponder(); });
  view()->addGestureRecognizer(tap);

  // Comes last because it needs both the text view and the counter label; it counts the text the
  // opener supplied.
  refreshZiLabelText();
}

void EditMessageViewController::refreshZiLabelText() {
  const int64_t length = GameCommon::shareGameCommon().unicodeLengthOfString(m_contentTextView_->text());
  // Negative once the text is too long: with a limit of 6 and a length of 8 it is -2, and the
  // label reports 2 too many in red.
  const int64_t remaining = m_maxZiShu_ - length;
  if (remaining >= 0) {
    m_ziNumLabel_->setText("还可以输入" + std::to_string(remaining) + "字");
    m_ziNumLabel_->setTextColor(ui::Color::gray());
  } else {
    m_ziNumLabel_->setText("已超过" + std::to_string(-remaining) + "字");
    m_ziNumLabel_->setTextColor(ui::Color::redColor());
  }
}

bool EditMessageViewController::shouldChangeTextInRange(ui::TextView& textView, ui::TextRange range,
                                                         const std::string& replacement) {
  // A nickname may run past its limit while typing; the red counter shows it and saveChanged
  // refuses it.
  if (editType_ != kEditSignatureType) return true;
  const std::string& text = textView.text();
  // Builds the text as it would be after the edit, cutting at UTF-16 offsets. Replacing the range
  // from 1 to 3 of "abcd" with "X" gives "a" + "X" + "d". The edit is allowed if the result is at
  // most the limit, so deletions are measured in the same way as insertions.
  const std::string after = base::utf16SubstringTo(text, range.location) + replacement +
                            base::utf16SubstringFrom(text, range.end());
  return GameCommon::shareGameCommon().unicodeLengthOfString(after) <= m_maxZiShu_;
}

void EditMessageViewController::textViewDidChange(ui::TextView&) { refreshZiLabelText(); }

void EditMessageViewController::saveChanged() {
  m_contentTextView_->resignFirstResponder();
  const std::string text = m_contentTextView_->text();
  // Trimming serves this test alone; the text is sent with its outer spaces as typed.
  if (base::trimWhitespace(text).empty()) {
    showAlertViewWithTitle("提示", "请输入有效的文字！", "确定");
    return;
  }
  // Needed even though signatures are limited while typing, because nicknames are not.
  if (GameCommon::shareGameCommon().unicodeLengthOfString(text) > m_maxZiShu_) {
    showAlertViewWithTitle("提示", "输入字数超过上限，请修改！", "确定");
    return;
  }
  // Carries just the edited field beside the user id. The same object later goes out with the
  // notification.
  const base::Json params{{"userId", GameCommon::defaultsText("MyUserId")}, {fieldKey(), text}};
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params,
      [weak] {
        if (auto editor = weak.lock(); editor && editor->hud) editor->hud->show(true);
      },
      RequestCode::kUpdateOwnProfile,
      [weak, params, text](const io::HttpOperationRef&, const base::Json& entity) {
        auto editor = weak.lock();
        if (!editor) return;
        if (editor->hud) editor->hud->hide(true);
        // An answer that is not an object is neither stored nor announced, yet the delegate is
        // still told and the screen still closes.
        if (entity.is_object()) {
          base::Json user = entity;
          user["userid"] = entity.contains("id") ? entity["id"] : base::Json(nullptr);
          user["birthday"] = entity.contains("birthdate") ? entity["birthdate"] : base::Json(nullptr);
          // Once stored, the memory cache lets go of the old record, so that the screens
          // that read the own user (the own tab's head row) show the new text.
          UserManager::singleton().saveUserInfoToDb(user, "unkonw", [](bool saved, std::string) {
            if (saved) UserManager::singleton().removeUserCacheInfo(GameCommon::myUserId());
          });
          base::NotificationCenter::defaultCenter().post("kUpdataUserInfoFromNet", nullptr, params);
        }
        if (editor->delegate_) editor->delegate_->changeMessageWithType(editor->editType_, text);
        // Leaves the stack alone if another screen is on top by now, which the pop would otherwise
        // remove.
        if (auto* navigation = editor->navigationController();
            navigation && navigation->topViewController() == editor.get())
          navigation->popViewController(true);
      },
      [weak](const io::HttpOperationRef&, const base::Json& error) {
        auto editor = weak.lock();
        if (!editor) return;
        if (editor->hud) editor->hud->hide(true);
        editor->showErrorMsg(error);
      },
      className());
}
