#pragma once
// A row of the comments screen: the author's head picture, name, the comment's time and text.
// The screen fills and sizes it; a tap on the head picture and a long press on the row go to the
// row's delegate.

#include <cstdint>
#include <memory>
#include <string>

#include "ui/Font.h"
#include "ui/GestureRecognizer.h"
#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}

class ReplyCell;

class replayCellDelegate {
 public:
  virtual ~replayCellDelegate() = default;
  // The head picture of the row at this index was tapped.
  virtual void CellHeardButtonClick(int32_t rowIndex) {}
  // A long press on the row began.
  virtual void longPressCommentLabel(ReplyCell& cell) {}
};

class ReplyCell : public ui::TableViewCell, public ui::GestureRecognizerDelegate {
 public:
  static constexpr double kCommentWidth = 245;

  explicit ReplyCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default, std::string reuseIdentifier = {});

  void headButtonClick();
  void longPress(ui::GestureRecognizer& recognizer);
  // The screen fills the row itself; there is nothing to refresh here.
  void refreshCell() {}
  // The height of a text in the bold system font of 14 within 245 points.
  static float getContentHeigthWithStr(const std::string& text);
  // The font of the comment label, by which the comments screen measures a row.
  static ui::Font commentFont();

  // A touch on a control does not start the long press; it runs alongside any other gesture.
  bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, const ui::Touch& touch) override;
  bool gestureRecognizerShouldRecognizeSimultaneously(ui::GestureRecognizer& recognizer,
                                                      ui::GestureRecognizer& other) override;

  std::shared_ptr<ui::ImageView> headImageV;
  std::shared_ptr<ui::Label> nickNameLabel;
  std::shared_ptr<ui::Label> commentLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::string commentStr;
  int64_t rowIndex = 0;
  replayCellDelegate* myDelegate = nullptr;
};
