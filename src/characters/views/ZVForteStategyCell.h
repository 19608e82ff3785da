#pragma once
// An article row of the strategy list: on a white card the title over the full width, the time
// since publication, a thumbnail with, for a video, a dark strip with the camera mark and the
// play time, and a summary of up to three lines beside it. The row's height follows the title.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "ui/TableViewCell.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

class ZVForteStategyCell : public ui::TableViewCell {
 public:
  ZVForteStategyCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

  // Fill in this order: the later setters place their views under the title.
  void setName(const std::string& name);
  // Milliseconds or seconds since 1970 as text.
  void setTime(const std::string& time);
  void setHeadImage(const std::string& headImage);
  void setContent(const std::string& content);
  // The video's length in seconds as text; none for an article without video.
  void setPlaytimestr(const std::optional<std::string>& playtimestr);
  // "hh:mm:ss", the hours always written.
  static std::string timeFormatted(int32_t totalSeconds);

  std::shared_ptr<ui::ImageView> bgView;
  std::string name;
  std::string time;
  std::string headImage;
  std::string content;
  float cellHeight = 0;
  std::optional<std::string> playtimestr;

  // The title's height.
  double index = 0;
  std::shared_ptr<ui::Label> nameLabel;
  std::shared_ptr<ui::Label> timeLabel;
  std::shared_ptr<ui::ImageView> HeadImage;
  std::shared_ptr<ui::ImageView> playBtn;
  std::shared_ptr<ui::View> shadowView;
  std::shared_ptr<ui::ImageView> playimage;
  std::shared_ptr<ui::Label> playtime;
  std::shared_ptr<ui::Label> contentLabel;
  std::shared_ptr<ui::View> view;
  std::shared_ptr<ui::View> Tview;

 private:
  void setupCellBackground();
  void createUI();
};
