#pragma once
// An article row: the title over its time, a picture with the summary beside it and, for a video,
// the play time with the play button and the video mark, on a white panel.

#include <memory>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVForteStategyCell : public ui::TableViewCell {
 public:
  static constexpr double kPictureWidth = 110;
  static constexpr double kPictureHeight = 65;

  ZVForteStategyCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // The first line; the row's height follows it.
  void setName(const std::string& name);
  void setTime(const std::string& time);
  void setHeadImage(const std::string& imageKey);
  void setContent(const std::string& content);
  // Seconds as text, shown as "hh:mm:ss"; empty hides the play marks.
  void setPlaytimestr(const std::string& seconds);
  // "hh:mm:ss" of a number of seconds.
  static std::string playTimeText(int64_t seconds);

  double cellHeight = 0;
  const std::shared_ptr<ui::View>& bgView() const { return bgView_; }
  const std::shared_ptr<ui::Label>& nameLabel() const { return nameLabel_; }
  const std::shared_ptr<ui::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<ui::ImageView>& headImage() const { return headImage_; }
  const std::shared_ptr<ui::Label>& contentLabel() const { return contentLabel_; }
  const std::shared_ptr<ui::Label>& playTimeLabel() const { return playTimeLabel_; }
  const std::shared_ptr<ui::ImageView>& playImage() const { return playImage_; }
  const std::shared_ptr<ui::ImageView>& videoMark() const { return videoMark_; }

 private:
  void layout();

  double nameHeight_ = 0;
  std::shared_ptr<ui::View> bgView_;
  std::shared_ptr<ui::Label> nameLabel_;
  std::shared_ptr<ui::Label> timeLabel_;
  std::shared_ptr<ui::ImageView> headImage_;
  std::shared_ptr<ui::Label> contentLabel_;
  std::shared_ptr<ui::Label> playTimeLabel_;
  std::shared_ptr<ui::ImageView> playImage_;
  std::shared_ptr<ui::ImageView> videoMark_;
};
