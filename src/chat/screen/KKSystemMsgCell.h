#pragma once
// A system line of a group or team (a member joined, ...), centred under its time on a
// translucent grey ground, with no head and no bubble.

#include "chat/bubbles/KKChatCell.h"

class KKSystemMsgCell : public KKChatCell {
 public:
  KKSystemMsgCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKSystemMsgCell() override;

  const std::shared_ptr<ui::Label>& msgLable() const { return msgLable_; }
  const std::shared_ptr<ui::ImageView>& lineImage1() const { return lineImage1_; }
  const std::shared_ptr<ui::ImageView>& lineImage2() const { return lineImage2_; }

  void setInfoDict(const base::JsonRef& message) override;
  void setMsgTime(const std::string& time, const std::string& previousTime) override;

 private:
  std::shared_ptr<ui::Label> msgLable_;
  std::shared_ptr<ui::ImageView> lineImage1_;
  std::shared_ptr<ui::ImageView> lineImage2_;
};
