#pragma once
// Short texts laid out as tag buttons flowing left to right and wrapping into rows, each as wide
// as its text or all of one width so that a number of them fill a row. Tags whose texts are in
// the selection are drawn selected; a tap goes to the delegate. Reports the size its rows take.

#include <cstdint>
#include <optional>
#include <string>

#include "base/Json.h"
#include "ui/Color.h"
#include "ui/View.h"

namespace ui {
class Button;
}

class TagListViewDelegate {
 public:
  virtual ~TagListViewDelegate() = default;
  // The tapped tag; its view tag is the tag's index in the list.
  virtual void tagClick(ui::Button& tag) = 0;
};

class TagListView : public ui::View {
 public:
  static constexpr double kGap = 5;
  static constexpr double kFontSize = 13;

  explicit TagListView(const ui::Rect& frame = {});

  // As setTags(tags, false, 3).
  void setTags(const base::Json& tags);
  // Keeps the tags (each a dictionary whose "value" is its text), lays out; the selection stays.
  void setTags(const base::Json& tags, bool average, int64_t rowCount);
  // The same with the texts drawn selected.
  void setTags(const base::Json& tags, const base::Json& selectArray, bool average, int64_t rowCount);
  // Kept; lays out again.
  void setLabelBackgroundColor(std::optional<ui::Color> color);

  // Removes every tag and lays the list out again.
  void display();
  // The action of every tag: tells the delegate.
  void lableClick(ui::Button& button);
  // The size the tags take: the list's width and the rows' height + 1.
  ui::Size fittedSize() const { return sizeFit_; }

  TagListViewDelegate* tagDelegate() const { return tagDelegate_; }
  void setTagDelegate(TagListViewDelegate* delegate) { tagDelegate_ = delegate; }
  bool isAverage() const { return isAverage_; }
  void setIsAverage(bool average) { isAverage_ = average; }
  int64_t rowNum() const { return rowNum_; }
  void setRowNum(int64_t rows) { rowNum_ = rows; }
  const base::Json& textArray() const { return textArray_; }
  void setTextArray(base::Json tags) { textArray_ = std::move(tags); }
  // A property of its own: setting it does not change what is drawn (only the selection given
  // with the tags does).
  const base::Json& selectArray() const { return selectArrayProperty_; }
  void setSelectArray(base::Json texts) { selectArrayProperty_ = std::move(texts); }

 private:
  base::Json textArray_ = base::Json::array();
  base::Json selectArray_ = base::Json::array();
  base::Json selectArrayProperty_ = base::Json::array();
  std::optional<ui::Color> lblBackgroundColor_;
  ui::Size sizeFit_;
  bool isAverage_ = false;
  int64_t rowNum_ = 0;
  TagListViewDelegate* tagDelegate_ = nullptr;
};
