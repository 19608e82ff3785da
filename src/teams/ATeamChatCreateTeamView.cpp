#include "teams/ATeamChatCreateTeamView.h"

#include "app/GameCommon.h"
#include "base/Queue.h"
#include "base/Text.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/TextField.h"
#include "widgets/ToastLabel.h"

namespace {

std::shared_ptr<ui::Button> choiceButton(const ui::Rect& frame, const std::string& title) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setTitle(title, ui::ControlState::Normal);
  button->setTitleColor(ui::Color::rgb(0.2, 0.2, 0.2), ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFont(15));
  button->setBackgroundColor(ui::Color::rgb(0.953, 0.953, 0.953));
  return button;
}

}  // namespace

ATeamChatCreateTeamView::ATeamChatCreateTeamView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white(1));
  const double W = frame.width();
  characterButton_ = choiceButton(ui::Rect::make(10, 10, W - 20, 40), "选择角色");
  characterButton_->addTarget(
      [this](ui::Control&) {
        if (delegate_) delegate_->didSelectCharacterAction(*this);
      },
      ui::ControlEvents::TouchUpInside);
  addSubview(characterButton_);

  modelButton_ = choiceButton(ui::Rect::make(10, 60, (W - 30) / 2, 40), "选择分类");
  modelButton_->addTarget([this](ui::Control&) { nextChoice(modelList_, modelInfo_, *modelButton_); },
                          ui::ControlEvents::TouchUpInside);
  addSubview(modelButton_);
  personButton_ = choiceButton(ui::Rect::make(20 + (W - 30) / 2, 60, (W - 30) / 2, 40), "人数");
  personButton_->addTarget(
      [this](ui::Control&) { nextChoice(personList_, personInfo_, *personButton_); },
      ui::ControlEvents::TouchUpInside);
  addSubview(personButton_);

  descriptionField_ = std::make_shared<ui::TextField>(ui::Rect::make(10, 110, W - 20, 40));
  descriptionField_->setPlaceholder(kPlaceholder);
  descriptionField_->setFont(ui::Font::systemFont(15));
  descriptionField_->setBackgroundColor(ui::Color::rgb(0.953, 0.953, 0.953));
  addSubview(descriptionField_);

  confirmButton_ = choiceButton(ui::Rect::make(10, 160, W - 20, 40), "发布");
  confirmButton_->setBackgroundColor(ui::Color::rgb255(62, 62, 62));
  confirmButton_->setTitleColor(ui::Color::white(1), ui::ControlState::Normal);
  confirmButton_->addTarget([this](ui::Control&) { confirm(); }, ui::ControlEvents::TouchUpInside);
  addSubview(confirmButton_);
}

ATeamChatCreateTeamView::~ATeamChatCreateTeamView() = default;

void ATeamChatCreateTeamView::setCharacterInfo(const base::Json& character) {
  characterInfo_ = character;
  const std::string name = GameCommon::fieldText(character, "name");
  const std::string realm = GameCommon::fieldText(character, "simpleRealm");
  characterButton_->setTitle(name.empty() ? "选择角色" : realm + "-" + name, ui::ControlState::Normal);
}

void ATeamChatCreateTeamView::setModelInfo(base::Json mode) {
  modelInfo_ = std::move(mode);
  const std::string value = GameCommon::fieldText(modelInfo_, "value");
  modelButton_->setTitle(value.empty() ? "选择分类" : value, ui::ControlState::Normal);
}

void ATeamChatCreateTeamView::setPersonInfo(base::Json count) {
  personInfo_ = std::move(count);
  const std::string value = GameCommon::fieldText(personInfo_, "value");
  personButton_->setTitle(value.empty() ? "人数" : value, ui::ControlState::Normal);
}

void ATeamChatCreateTeamView::nextChoice(const base::Json& list, base::Json& chosen,
                                         ui::Button& button) {
  if (!list.is_array() || list.empty()) return;
  size_t next = 0;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i] == chosen) next = (i + 1) % list.size();
  }
  chosen = list[next];
  button.setTitle(GameCommon::fieldText(chosen, "value"), ui::ControlState::Normal);
}

void ATeamChatCreateTeamView::confirm() {
  std::string text = descriptionField_->text();
  if (text.empty()) text = kPlaceholder;
  if (base::utf16Length(text) > kLongestDescription) {
    showToast(kTooLongText);
    return;
  }
  if (delegate_) delegate_->publishBtnAction(*this, characterInfo_, personInfo_, modelInfo_, text);
}

std::string ATeamChatCreateTeamView::toastText() const {
  return toast_ && toast_->superview() ? toast_->text() : std::string();
}

void ATeamChatCreateTeamView::showToast(const std::string& text) {
  if (toast_) toast_->removeFromSuperview();
  auto toast = std::make_shared<ToastLabel>();
  toast->setBackgroundColor(ui::Color::white(0, 0.7));
  toast->setTextColor(ui::Color::white(1));
  toast->setFont(ui::Font::systemFont(14));
  toast->setTextAlignment(ui::TextAlignment::Center);
  addSubview(toast);
  toast->setText(text);
  toast_ = toast;
  const uint64_t shown = ++toasts_;
  std::weak_ptr<ui::View> weak = shared_from_this();
  base::Queue::main().after(kToastSeconds, [weak, shown] {
    auto self = std::static_pointer_cast<ATeamChatCreateTeamView>(weak.lock());
    if (!self || self->toasts_ != shown || !self->toast_) return;
    self->toast_->removeFromSuperview();
  });
}
