#pragma once
// The marker between the rows read now and the older history: "以上是历史消息" between two rules,
// never with a time.

#include "chat/bubbles/KKChatCell.h"

class KKHistoryMsgCell : public KKChatCell {
 public:
  KKHistoryMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKHistoryMsgCell() override;

  const std::shared_ptr<ui::Label>& msgLable() const { return msgLable_; }
  void setInfoDict(const base::JsonRef& message) override;

 private:
  std::shared_ptr<ui::Label> msgLable_;
  std::shared_ptr<ui::ImageView> lineImage1_;
  std::shared_ptr<ui::ImageView> lineImage2_;
};
