#pragma once
// The entry row above a League of Legends character's recent battles: two entries side by side,
// the keyword query (tag 100) and a peek at the current match (tag 200), then the caption
// "最近战绩" with the latest honour picture.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class Button;
class ImageView;
class Label;
}  // namespace ui

class lookviewdelegate {
 public:
  virtual ~lookviewdelegate() = default;
  // An entry was tapped: 100 the keyword query, 200 the current match.
  virtual void nav(int64_t tag) {}
};

class MiddleTableViewCell : public ui::TableViewCell {
 public:
  static constexpr int64_t kKeywordTag = 100;
  static constexpr int64_t kCurrentMatchTag = 200;

  MiddleTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  void selectClick(ui::Button& sender);

  std::shared_ptr<ui::View> BGView;
  std::shared_ptr<ui::ImageView> QueryImage;
  std::shared_ptr<ui::Label> QueryLabel;
  std::shared_ptr<ui::Label> AdviceQueryLabel;
  std::shared_ptr<ui::View> LineView;
  std::shared_ptr<ui::ImageView> InformationImage;
  std::shared_ptr<ui::Label> InformationLabel;
  std::shared_ptr<ui::Label> InformationQueryLabel;
  std::shared_ptr<ui::Label> RecordLabel;
  std::shared_ptr<ui::ImageView> HonorImage;
  std::shared_ptr<ui::Button> leftButton;
  std::shared_ptr<ui::Button> rightButton;
  // Not owned: the page that holds the table (and so this cell) outlives it.
  lookviewdelegate* Ldelegate = nullptr;
};
