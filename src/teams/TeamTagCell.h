#pragma once
// A table row holding a grid of tag buttons, three to a row, any number of which can be chosen.
// It shows which tags are chosen and reports each tap; the owner keeps the chosen tags and draws
// the row again.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"
#include "widgets/TagListView.h"

class TeamTagCellTagDelegate {
 public:
  virtual ~TeamTagCellTagDelegate() = default;
  // The tapped tag; isRemove when it was chosen before the tap.
  virtual void tagType(const base::Json& tag, bool isRemove) = 0;
};

class TeamTagCell : public ui::TableViewCell, public TagListViewDelegate {
 public:
  static constexpr double kFirstRowHeight = 50;
  static constexpr double kRowStep = 35;

  TeamTagCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Shows the tags with the chosen "value" texts drawn chosen; the flag changes nothing.
  void setTagDate(const base::Json& tagArray, const base::Json& selectArray, bool ifCreate);
  void tagClick(ui::Button& tag) override;
  // The grid's height for that many tags: 0 for none.
  static double gridHeight(size_t tagCount);

  TeamTagCellTagDelegate* tagDelegate() const { return tagDelegate_; }
  void setTagDelegate(TeamTagCellTagDelegate* delegate) { tagDelegate_ = delegate; }  // not owned
  const base::Json& tagArray() const { return tagArray_; }
  const base::Json& selectArray() const { return selectArray_; }
  const std::shared_ptr<TagListView>& tagList() const { return tagList_; }

 private:
  base::Json tagArray_ = base::Json::array();
  base::Json selectArray_ = base::Json::array();
  std::shared_ptr<TagListView> tagList_;
  TeamTagCellTagDelegate* tagDelegate_ = nullptr;
};
