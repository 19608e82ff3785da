#pragma once
// The entry row of a League of Legends character page: the caption "最近战绩", the latest honour
// picture, and two entries side by side, the keyword query (tag 100) and a peek at the current
// match (tag 200).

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

  std::shared_ptr<ui::ImageView> HonorImage;
  // Not owned: the page that holds the table (and so this cell) outlives it.
  lookviewdelegate* Ldelegate = nullptr;

  const std::shared_ptr<ui::Button>& keywordButton() const { return keywordButton_; }
  const std::shared_ptr<ui::Button>& currentMatchButton() const { return currentMatchButton_; }

 private:
  void selectClick(int64_t tag);

  std::shared_ptr<ui::Label> caption_;
  std::shared_ptr<ui::Button> keywordButton_;
  std::shared_ptr<ui::Button> currentMatchButton_;
};
