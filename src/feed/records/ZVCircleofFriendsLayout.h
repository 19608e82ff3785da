#pragma once
// Everything a post view of the record-based feed draws, computed once per post before any view
// exists: the laid-out name, source, body, link card title, time, delete action, likes row and
// comment rows, the picture grid, and the height of every block and of the whole post.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "feed/records/BaseLayout.h"
#include "ui/Geometry.h"

namespace ui {
class RichTextLayout;
}

class WBStatus;

class ZVCircleofFriendsLayout : public BaseLayout {
 public:
  using TextLayoutRef = std::shared_ptr<const ui::RichTextLayout>;

  ZVCircleofFriendsLayout(std::shared_ptr<WBStatus> status, uint64_t style);
  static std::shared_ptr<ZVCircleofFriendsLayout> initWithStatus(std::shared_ptr<WBStatus> status, uint64_t style);

  // Recomputes everything from `status` (again after the post changed).
  void layout() override;

  // A time value of the server as a date (seconds): 1e12 or more is milliseconds.
  static std::optional<double> dateOfCreateDate(const std::string& createDate);
  // The picture side of the grid on the main screen.
  static double pictureSide();

  std::shared_ptr<WBStatus> status;
  uint64_t style = 0;
  double marginTop = 10;
  double marginBottom = 10;
  double height = 0;

  double profileHeight = 0;
  TextLayoutRef nameTextLayout;
  TextLayoutRef sourceTextLayout;

  double textHeight = 0;
  TextLayoutRef textLayout;

  double retweetHeight = 0;
  double retweetTextHeight = 0;
  TextLayoutRef retweetTextLayout;
  double retweetPicHeight = 0;
  ui::Size retweetPicSize;
  // 0 none, 1 another link, 2 a link holding "#roleInfo", 3 a link holding "infoId".
  uint64_t retweetCardType = 0;

  double picHeight = 0;
  ui::Size picSize;

  double timeHeight = 0;
  TextLayoutRef timeTextLayout;
  // Tells the post's time again, as of now (the rest of the layout does not change with time).
  void updateTime() { _layoutTime(); }
  double deleteHeight = 0;
  TextLayoutRef deleteTextLayout;

  double zanHeight = 0;
  TextLayoutRef zanTextLayout;

  double commentsHeight = 0;
  std::vector<TextLayoutRef> commentsLayout;
  TextLayoutRef moreCommentTextLayout;

 private:
  void _layout();
  void _layoutProfile();
  void _layoutName();
  void _layoutSource();
  void _layoutText();
  void _layoutPics();
  void _layoutLinkWithStatus();
  void _layoutPicsWithStatus();
  void _layoutTime();
  void _layoutDelete();
  void _layoutZans();
  void _layoutComments();
};
