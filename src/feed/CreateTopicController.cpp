/*
 * Adapts the general composer to one topic by restyling its top strip and adding a field to its
 * publish parameters. The title is read once in viewDidLoad, so it must be set before the view
 * loads; the id is read at each publishParams call.
 */
#include "feed/CreateTopicController.h"

#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

void CreateTopicController::viewDidLoad() {
  SendNewsViewController::viewDidLoad();
  const auto& strip = topBtn();
  strip->setTitle(dynamicTopyTitle_, ui::ControlState::Normal);
  strip->setContentHorizontalAlignment(ui::ControlContentHorizontalAlignment::Left);
  strip->setContentVerticalAlignment(ui::ControlContentVerticalAlignment::Center);
  strip->titleLabel()->setFont(ui::Font::systemFont(12));
  strip->setBackgroundImage(nullptr, ui::ControlState::Normal);
  strip->setBackgroundImage(nullptr, ui::ControlState::Highlighted);
  strip->setBackgroundColor(ui::Color::rgb255(243, 243, 243));
  strip->setTitleColor(ui::Color::rgb255(65, 198, 96), ui::ControlState::Normal);
  // The strip is disabled just below, so this is the colour that shows.
  strip->setTitleColor(ui::Color::rgb255(65, 198, 96), ui::ControlState::Disabled);
  strip->setEnabled(false);
  topimageView()->setHidden(true);
  textViewStart();
}

base::Json CreateTopicController::publishParams(const std::string& imageString) const {
  base::Json params = SendNewsViewController::publishParams(imageString);
  params["dynamicTopicId"] = dynamicTopyId_;
  return params;
}
