#pragma once
// A text bubble: the message with its emoji; links, e-mail addresses, phone numbers, @names and
// #topics# are marked, and a tapped web link opens outside the program.

#include "chat/bubbles/KKChatCell.h"
#include "ui/LinkTextLabel.h"

class KKMessageCell : public KKChatCell, public ui::LinkTextLabelDelegate {
 public:
  KKMessageCell(ui::TableViewCellStyle style, std::string reuseIdentifier);
  ~KKMessageCell() override;

  const std::shared_ptr<ui::LinkTextLabel>& messageContentView() const { return messageContentView_; }
  void setInfoDict(const base::JsonRef& message) override;
  void linkTextLabelDidSelectLink(ui::LinkTextLabel& label, const std::string& text,
                                  ui::LinkTextKind kind) override;
  // Whether a tapped link may be opened: only http and https addresses.
  static bool isOpenableLink(const std::string& text);

 protected:
  // Places the bubble and the label around a text of (w, h), on the sender's side.
  void layoutBubble(double w, double h, double labelY, double labelExtra);

 private:
  std::shared_ptr<ui::LinkTextLabel> messageContentView_;
};
