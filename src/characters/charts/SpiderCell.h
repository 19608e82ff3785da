#pragma once
// The "擅长位置" row of a League of Legends character page: a five-axis radar of the player's
// scores in the lane positions, each axis named by the position and the tier reached there; a
// question mark opens a help bubble.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

class SpiderPlotterView;

class SpiderCell : public ui::TableViewCell {
 public:
  // The chart turned so that its fourth axis, the middle lane's, points up.
  static constexpr double kRotation = 0.9462628474668052;

  SpiderCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The "skilledPostion" list of five {"pos", "rank", "val"}; anything else draws the empty web.
  void setSpiderData(const base::Json& positions);
  void helpClick(ui::Button& sender);
  void showHelpView();
  void hiddenHelpView();

  // The axes of the empty web: one at 10, so that the outer ring stands for 10.
  static base::Json defaultValues();

  std::shared_ptr<ui::View> view;
  std::shared_ptr<SpiderPlotterView> spiderView;
  std::shared_ptr<ui::View> helpview;
  std::shared_ptr<ui::Label> helplabel;
  std::shared_ptr<ui::Button> helpButton;
  bool isOpen = false;
};
