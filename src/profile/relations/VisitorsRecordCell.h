#pragma once
// One visit in the visitor record: the visitor's head picture, name, gender icon with the age and
// medals, the page the visit came from and how long ago it was.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class VisitorsRecordCell : public ui::TableViewCell {
 public:
  VisitorsRecordCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Fills the row from a visit record.
  void setMessageInfoDict(const base::Json& record);
  // Rebuilds tagView: a new gender icon with the visitor's age beside it, then one picture per
  // medal key (not limited).
  void setMedalsWithArray(const base::Json& medals);

  std::shared_ptr<ui::ImageView> headImageView;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::View> tagView;
  std::shared_ptr<ui::ImageView> genderImageView;
  std::shared_ptr<ui::Label> ageLabel;
  std::shared_ptr<ui::Label> fromeLabel;
  std::shared_ptr<ui::Label> timeLabel;
  // Not set by the row.
  base::Json messageInfoDict = base::Json::object();

 private:
  void buildRow();

  // The age of the visitor filled last, shown after the gender icon.
  std::string age_;
};
