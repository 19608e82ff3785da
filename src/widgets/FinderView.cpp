/*
 * Makes single views and hands them back already styled. The functions are static and share no
 * state, so calls are independent and can come in any order. None of them adds the new view to a
 * superview; that is left to the caller.
 */
#include "widgets/FinderView.h"

#include "ui/Button.h"
#include "ui/Image.h"
#include "ui/Label.h"
#include "ui/TextView.h"

std::shared_ptr<ui::Label> FinderView::setLabelWithFrame(const ui::Rect& frame, ui::Color backgroundColor,
                                                         ui::Color textColor, const ui::Font& font) {
  // Only the frame, colours and font are set here; alignment and line count keep the label's own
  // defaults.
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(backgroundColor);
  label->setTextColor(textColor);
  label->setFont(font);
  return label;
}

std::shared_ptr<ui::TextView> FinderView::setTextViewWithFrame(const ui::Rect& frame, ui::Color backgroundColor,
                                                               ui::Color textColor, const ui::Font& font) {
  auto textView = std::make_shared<ui::TextView>(frame);
  textView->setBackgroundColor(backgroundColor);
  textView->setTextColor(textColor);
  textView->setFont(font);
  return textView;
}

std::shared_ptr<ui::Button> FinderView::setButtonWithFrame(const ui::Rect& frame, ui::Point center,
                                                           const std::string& normalImage,
                                                           const std::string& highlightImage, const std::string& title,
                                                           const std::string& nextImage, const std::string&) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  // The centre overrides the frame's origin, so only the frame's size counts: a 40 × 20 frame
  // centred on (100, 50) ends with its origin at (80, 40).
  button->setCenter(center);
  button->setBackgroundColor(ui::Color::whiteColor());
  button->setTitle(title, ui::ControlState::Normal);
  button->titleLabel()->setFont(ui::Font::systemFont(12));
  // `highlightImage` serves twice, as the background of the normal state and as the foreground
  // picture of the selected state.
  button->setBackgroundImage(ui::Image::named(highlightImage), ui::ControlState::Normal);
  button->setBackgroundImage(ui::Image::named(normalImage), ui::ControlState::Selected);
  button->setImage(ui::Image::named(nextImage), ui::ControlState::Normal);
  button->setImage(ui::Image::named(highlightImage), ui::ControlState::Selected);
  return button;
}
