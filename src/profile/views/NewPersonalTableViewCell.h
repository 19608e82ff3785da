#pragma once
// The row that shows one user in a list of people: head picture, gender icon, the name (the
// remark name when the signed-in user gave one, else the nickname), the user's title below and
// up to three game icons at the right. It knows nothing of the list it stands in.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "ui/TableViewCell.h"

namespace ui {
class Image;
class ImageView;
class Label;
}  // namespace ui

class NewPersonalTableViewCell : public ui::TableViewCell {
 public:
  static constexpr const char* kNoTitle = "暂无头衔";

  NewPersonalTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Fills the row from a user record ("gender", "img", "alias", "nickname", "titleName"); the
  // record is not kept.
  void setMessageInfoDict(const base::Json& record);
  // "people_man.png" for the gender "0", else "people_woman.png" (no gender included).
  static std::string headPlaceholderImage(const base::Json& gender);
  // "gender_girl01" when the gender's integer value is not 0, else "gender_boy01".
  static std::string genderImage(const base::Json& gender);

  // A new strip: a clear view at x screen width − 99, y 16, 69 by 20 with three clear 20 by 20
  // icon views at x 0, 23 and 46.
  std::shared_ptr<ui::View> getGameIconUIViews() const;
  // Shows the first three games from the right (the first game in the rightmost slot); anything
  // but a non-empty list hides the strip. Answers the icon keys shown, in id order.
  std::vector<std::string> setGameIconUIView(const base::Json& gameIds);
  // The same with icon keys given directly.
  void setGameIconUIViewWithImage(const base::Json& iconKeys);

  std::shared_ptr<ui::ImageView> bgView;
  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::ImageView> sexImg;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> distLabel;
  std::shared_ptr<ui::View> gamesIconView;
  std::shared_ptr<ui::Label> lineLabel1;
  // Stays empty: filling the row does not keep the record.
  base::Json messageInfoDict = base::Json::object();

 private:
  void buildRow();
  void showIconKeys(const std::vector<std::string>& keys);
};
