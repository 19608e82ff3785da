#pragma once
// The counters row of the own tab: friends, followed users, fans and visitors, each a button
// with its number over its caption; fans and visitors add the number of new ones in red.

#include <memory>
#include <string>

#include "base/Json.h"
#include "ui/TableViewCell.h"

class PersonalMenuCell;
class TextButton;

class PersonalMenuCellDelegate {
 public:
  virtual ~PersonalMenuCellDelegate() = default;
  virtual void actionFriend(PersonalMenuCell& cell) {}
  virtual void actionAttention(PersonalMenuCell& cell) {}
  virtual void actionFans(PersonalMenuCell& cell) {}
  virtual void actionVisitors(PersonalMenuCell& cell) {}
};

class PersonalMenuCell : public ui::TableViewCell {
 public:
  explicit PersonalMenuCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                            std::string reuseIdentifier = "cell2");

  // The relation counters ("friendNum", "attentionNum", "totalFansNum", "newFansNum",
  // "totalVisitorNum", "newVisitorNum"); anything but a dictionary empties the numbers.
  void setNumberInfo(const base::Json& info);

  void friendAction();
  void attentionAction();
  void fansAction();
  void visitorsAction();

  std::shared_ptr<TextButton> friendTb;
  std::shared_ptr<TextButton> attentionTb;
  std::shared_ptr<TextButton> fansTb;
  std::shared_ptr<TextButton> visitorsTb;
  // Not retained.
  PersonalMenuCellDelegate* delegate = nullptr;
};
