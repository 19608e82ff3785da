#pragma once
// The hero strength row of a League of Legends character page: the panel of the best heroes'
// columns with the summary sentence, or an empty-look picture and note when there are no heroes;
// a question mark opens a help bubble.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class ZVAllControlView;

class BarChartsCell : public ui::TableViewCell {
 public:
  static constexpr const char* kEmptyText = "挨嘛,数据咋没了";
  static constexpr const char* kEmptyImage = "chart_nodata";

  BarChartsCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The "skilledHero" list: the first five heroes laid out 40 wide, growing, against the highest
  // win rate among them; the summary is the "msg" of the sixth entry. Not a list, or an empty
  // one, shows the empty look.
  void setBarChartData(const base::Json& heroes);
  void helpClick();
  void showHelpView();
  void hiddenHelpView();

  std::shared_ptr<ZVAllControlView> barview;
  std::shared_ptr<ui::ImageView> imageView;
  std::shared_ptr<ui::Label> label;
  std::shared_ptr<ui::Label> helplabel;
  std::shared_ptr<ui::View> helpview;
  std::shared_ptr<ui::Button> helpButton;
  bool isOpen = false;
};
