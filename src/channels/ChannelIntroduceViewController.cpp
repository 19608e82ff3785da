/*
 * Takes a channel's introduction, checks its length and either returns it to a delegate or carries
 * it into the next step of creating a channel. rightButtonAction is the fork: edit mode calls the
 * delegate and pops, while creation asks for tags, confirms any found in a dialog and then pushes
 * the nickname screen. The text lives only in the text view and is read from there at each step.
 * The mode and the values to carry on must be set before the view loads or the next step is
 * reached.
 */
#include "channels/ChannelIntroduceViewController.h"

#include <fmt/format.h>

#include "app/GameCommon.h"
#include "app/TempData.h"
#include "base/Text.h"
#include "channels/ChannelMakeNicknameViewController.h"
#include "net/RequestForResultManager.h"
#include "ui/AttributedString.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Keyboard.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/ProgressHUD.h"
#include "ui/Screen.h"
#include "ui/TapGestureRecognizer.h"
#include "ui/TextView.h"
#include "widgets/MTextView.h"

// The dialog was given a plain pointer to this screen, and another holder may keep it alive
// longer.
ChannelIntroduceViewController::~ChannelIntroduceViewController() {
  if (dialog_) dialog_->setDelegate(nullptr);
}

std::weak_ptr<ChannelIntroduceViewController> ChannelIntroduceViewController::weakSelf() {
  return std::static_pointer_cast<ChannelIntroduceViewController>(shared_from_this());
}

void ChannelIntroduceViewController::viewDidLoad() {
  BaseViewController::viewDidLoad();
  // The recognizer and the button belong to the screen's own view, so a strong capture in their
  // handlers would form a cycle and keep the screen alive.
  auto weak = weakSelf();
  auto tapper = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto page = weak.lock()) page->keyBoardHiden();
  });
  // Lets a tap that hides the keyboard still reach the control under it.
  tapper->setCancelsTouchesInView(false);
  view()->addGestureRecognizer(tapper);
  setTopViewWithTitle(isEditChannelIntroduce_ ? "编辑频道介绍" : "填写频道介绍", true);
  nextButton_ = rightButton(nullptr, nullptr, [weak](ui::Control&) {
    if (auto page = weak.lock()) page->rightButtonAction();
  });
  nextButton_->setTitle(isEditChannelIntroduce_ ? "完成" : "下一步", ui::ControlState::Normal);
  nextButton_->setTitleColor(ui::Color::whiteColor(), ui::ControlState::Normal);
  view()->addSubview(nextButton_);
  startUI();
}

void ChannelIntroduceViewController::keyBoardHiden() { ui::Keyboard::shared().endEditing(*view(), true); }

void ChannelIntroduceViewController::startUI() {
  const double W = ui::Screen::main().bounds().width();
  view()->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  textView_ = std::make_shared<MTextView>(ui::Rect::make(0, startX + 10, W, 127));
  textView_->setBackgroundColor(ui::Color::whiteColor());
  textView_->textView()->layer()->setCornerRadius(0);
  textView_->textView()->setReturnKeyType(ui::ReturnKeyType::Default);
  // The box is as wide as the screen: its text and placeholder stand in from its edges as far as
  // the hint under it and the counter do.
  ui::EdgeInsets inset = textView_->textView()->textContainerInset();
  // The text view adds its line fragment padding to the inset, so it is subtracted here; together
  // they make exactly kTextInset, where the placeholder starts too.
  inset.left = inset.right = kTextInset - ui::TextView::kLineFragmentPadding;
  textView_->textView()->setTextContainerInset(inset);
  ui::Rect placeholder = textView_->pLabel()->frame();
  textView_->pLabel()->setFrame(ui::Rect::make(kTextInset, placeholder.y(), W - 2 * kTextInset, placeholder.height()));
  textView_->setMaxTextSize(kMaxLength);
  textView_->setPText("请输入频道描述,不少于10个字");
  if (isEditChannelIntroduce_) textView_->textView()->setText(editIntroduce_);
  // Comes after the limit and the preset text are in place, so the counter starts from the
  // introduction being edited.
  textView_->refreshZiLabelText();
  view()->addSubview(textView_);

  auto hint = std::make_shared<ui::Label>(ui::Rect::make(10, startX + 10 + 127 + 20, W - 20, 0));
  hint->setFont(ui::Font::systemFont(10));
  hint->setTextColor(ui::Color::gray());
  hint->setNumberOfLines(0);
  hint->setText("请输入你的频道描述,出现游戏中的关键词会更加容易找到志同道合的朋友一起建设频道");
  // The label needs its font and text before it can be measured, hence the second frame. The 157
  // is the 10 + 127 + 20 from above and has to change along with the box's height.
  hint->setFrame(ui::Rect::make(10, startX + 157, W - 20, hint->sizeThatFits({W - 20, 1000}).height));
  view()->addSubview(hint);

  hud = std::make_shared<ui::ProgressHUD>(*view());
  hud->setLabelText("正在生成标签");
  view()->addSubview(hud);
}

std::string ChannelIntroduceViewController::text() const { return textView_->textView()->text(); }

// Text of nothing but spaces is refused first, with its own message. The length is then taken from
// the text as typed, blanks included: nine Chinese characters are too few, while twenty Latin
// letters count as 10 and pass. Both limits are inclusive.
void ChannelIntroduceViewController::rightButtonAction() {
  const std::string typed = text();
  const int64_t length = MTextView::unicodeLengthOfString(typed);
  std::string compact = typed;
  std::erase(compact, ' ');
  if (GameCommon::isEmtity(typed) || compact.empty()) {
    showMessageWithContent("请填写频道介绍");
    return;
  }
  if (length < kMinLength) {
    showMessageWithContent("请至少输入10个字");
    return;
  }
  if (length > kMaxLength) {
    showMessageWithContent("超过最大长度了");
    return;
  }
  keyBoardHiden();
  if (isEditChannelIntroduce_) {
    // The introduction keeps its inner blanks; only those at the ends go.
    if (delegate_) delegate_->comeBackChannelIntroduceWithController(*this, base::trimWhitespace(typed));
    if (auto* navigation = navigationController()) navigation->popViewController(true);
    return;
  }
  channelIntroduceGetTag();
}

void ChannelIntroduceViewController::channelIntroduceGetTag() {
  const base::JsonRef characterRef = TempData::sharedInstance().getCharacterInfo();
  // With no current character an empty Json stands in, so the null reference isn't dereferenced.
  const base::Json character = characterRef ? *characterRef : base::Json();
  const base::Json params{{"intro", text()},
                          {"gameid", GameCommon::fieldText(character, "gameid")},
                          {"characterId", GameCommon::fieldText(character, "id")}};
  hud->show(true);
  auto weak = weakSelf();
  RequestForResultManager::singleton().requestResult(
      params, "776",
      [weak](const io::HttpOperationRef&, const base::Json& entity) {
        auto page = weak.lock();
        if (!page) return;
        page->hud->hide(true);
        if (!entity.is_object()) return;
        const std::string tags = GameCommon::fieldText(entity, "channelLabel");
        // With no tags there is nothing to confirm, so the dialog is skipped.
        if (tags.empty())
          page->channelIntroduceNextPage();
        else
          page->channelIntroduceAlert(tags);
      },
      hideOverlayAndShowError());
}

// The range is counted in UTF-16 units, not in the bytes of the string: two Chinese characters as
// tags give {8, 2}, though they take six bytes in UTF-8. Changing the words before the {} in
// kTagMessage means changing kTagStart. Braces inside the tags do no harm, as they are an argument
// and not part of the format.
void ChannelIntroduceViewController::channelIntroduceAlert(const std::string& tags) {
  ui::AttributedString message(fmt::format(fmt::runtime(kTagMessage), tags));
  ui::TextAttributes coloured;
  coloured.foregroundColor = ui::Color::rgb255(116, 139, 197);
  message.addAttributes(coloured, {kTagStart, base::utf16Length(tags)});
  // An earlier dialog is detached before it is replaced, so it can no longer call okOnclick.
  if (dialog_) dialog_->setDelegate(nullptr);
  dialog_ = std::make_shared<CreateChannelDialog>(view()->bounds(), message);
  dialog_->setDelegate(this);
  dialog_->showWithAnimated(false);
}

void ChannelIntroduceViewController::okOnclick(CreateChannelDialog& dialog) {
  dialog.disappear();
  channelIntroduceNextPage();
}

// Reads the text again and passes it on untrimmed, unlike edit mode.
void ChannelIntroduceViewController::channelIntroduceNextPage() {
  auto next = std::make_shared<ChannelMakeNicknameViewController>();
  next->setChannelType(channelType_);
  next->setChannelName(channelName_);
  next->setChannelIcon(channelIcon_);
  next->setIntro(text());
  if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
}
