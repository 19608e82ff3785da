/*
 * Keeps a column of entries in textFields_, the text fields first and the add button last, and
 * builds the subviews from it. A tap on the button changes the vector and then calls
 * initTextField, which resizes the view and stacks the entries again. The view is the delegate of
 * the fields it creates: typing goes to the length limit, the start of editing to its own
 * delegate. Both limits start at 0, so the owner has to set them before the user types or adds an
 * option.
 */
#include "channels/ChannelOptionView.h"

#include <algorithm>

#include "app/TypingLimit.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/Screen.h"

ChannelOptionView::ChannelOptionView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::whiteColor());
  const double W = frame.width();
  // The entries all start at y = 0; initTextField gives them their real places.
  textFields_ = {createTextField(ui::Rect::make(0, 0, W, kLineHeight), "选项一"),
                 createTextField(ui::Rect::make(0, 0, W, kLineHeight), "选项二"),
                 createNewOptionButton(ui::Rect::make(0, 0, W, kLineHeight), "添加一个选项")};
  initTextField();
}

std::string ChannelOptionView::placeholderFor(size_t entries) {
  static const char* const kOrdinals[] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
  // 3 gives index 2 and so "三"; 11 gives index 10, past the table, and so the digits "11". The
  // temporary string behind c_str() lives until the return expression is done.
  const size_t index = entries - 1;
  return std::string("选项") + (index < std::size(kOrdinals) ? kOrdinals[index] : std::to_string(entries).c_str());
}

std::shared_ptr<ui::TextField> ChannelOptionView::createTextField(const ui::Rect& frame, const std::string& placeholder) {
  auto field = std::make_shared<ui::TextField>(frame);
  field->setPlaceholder(placeholder);
  field->setFont(ui::Font::systemFont(13));
  field->setTextAlignment(ui::TextAlignment::Center);
  field->setBackgroundColor(ui::Color::clear());
  field->setClearButtonMode(ui::TextFieldViewMode::Never);
  field->setReturnKeyType(ui::ReturnKeyType::Done);
  field->setDelegate(this);
  // The field stores this handler, so a shared_ptr in it would make the field keep itself alive;
  // hence the bare pointer.
  ui::TextField* raw = field.get();
  field->addTarget([this, raw](ui::Control&) { textFieldDidChange(*raw); }, ui::ControlEvents::EditingChanged);
  auto line = std::make_shared<ui::View>(ui::Rect::make(0, 39.5, ui::Screen::main().bounds().width(), 0.5));
  line->setBackgroundColor(ui::Color::white(232 / 255.0));
  field->addSubview(line);
  return field;
}

std::shared_ptr<ui::Button> ChannelOptionView::createNewOptionButton(const ui::Rect& frame, const std::string& titleText) {
  auto button = std::make_shared<ui::Button>(frame);
  button->setBackgroundColor(ui::Color::clear());
  button->setTitle(titleText, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFont(13));
  button->setTitleColor(ui::Color::rgb255(33, 159, 255), ui::ControlState::Normal);
  button->addTarget([this](ui::Control&) { newOptionAction(); }, ui::ControlEvents::TouchUpInside);
  return button;
}

void ChannelOptionView::initTextField() {
  // Walks a copy, as removing a view may change the list being walked.
  for (const auto& view : std::vector<std::shared_ptr<ui::View>>(subviews())) view->removeFromSuperview();
  const ui::Rect own = frame();
  setFrame(ui::Rect::make(own.x(), own.y(), own.width(), kLineHeight * static_cast<double>(textFields_.size())));
  for (size_t i = 0; i < textFields_.size(); ++i) {
    const ui::Rect entry = textFields_[i]->frame();
    textFields_[i]->setFrame(ui::Rect::make(entry.x(), kLineHeight * static_cast<double>(i), entry.width(), entry.height()));
    addSubview(textFields_[i]);
  }
}

void ChannelOptionView::newOptionAction() {
  // The button is counted too, so two fields and the button give 3, which is just the number of
  // the new option.
  const size_t entries = textFields_.size();
  auto field = createTextField(ui::Rect::make(0, 0, frame().width(), kLineHeight), placeholderFor(entries));
  // Needs the button as the last entry; on an empty vector end() - 1 would be invalid.
  textFields_.insert(textFields_.end() - 1, field);
  // With a maximum of 5, four fields and the button grow to 6 entries, so the button goes and five
  // fields stay.
  if (static_cast<int64_t>(textFields_.size()) == maxOptionCount_ + 1) textFields_.pop_back();
  initTextField();
}

void ChannelOptionView::textFieldDidChange(ui::TextField& textField) {
  // A negative limit becomes 0 first; cast directly to size_t it would turn into a huge one.
  TypingLimit::cutWhileTyping(textField, static_cast<size_t>(std::max<int64_t>(0, maxTextCount_)));
}

void ChannelOptionView::textFieldDidBeginEditing(ui::TextField& textField) {
  if (delegate_) delegate_->didBeginEditing(*this, textField);
}

bool ChannelOptionView::textFieldShouldReturn(ui::TextField&) {
  // Asks every field to give up the keyboard, whichever has it; the button fails the cast and is
  // skipped.
  for (const auto& entry : textFields_)
    if (auto* field = dynamic_cast<ui::TextField*>(entry.get())) field->resignFirstResponder();
  return true;
}
