#pragma once
// A strip of single-choice tag buttons flowing left to right into rows. The delegate gives the
// number of tags and their titles and hears every tap; the strip sizes its height to its rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/View.h"

namespace ui {
class Button;
class Image;
struct Color;
}  // namespace ui

class ATeamSimpleTagView;
class ATeamTagsView;

class ATeamTagsViewDelegate {
 public:
  virtual ~ATeamTagsViewDelegate() = default;
  // Whether tagCount answers; a delegate that gives no count gets no tags.
  virtual bool answersTagCount() const { return true; }
  virtual int64_t tagCount(ATeamTagsView& tagsView) { return 0; }
  virtual std::string tagMsg(ATeamTagsView& tagsView, int64_t tagIndex) { return {}; }
  virtual void tagOnClick(ATeamTagsView& tagsView, ui::Button& tagsimpleVew, int64_t index) {}
};

class ATeamTagsView : public ui::View {
 public:
  static constexpr double kTitleFontSize = 13;

  explicit ATeamTagsView(const ui::Rect& frame);

  ATeamTagsViewDelegate* delegate() const { return delegate_; }
  void setDelegate(ATeamTagsViewDelegate* delegate) { delegate_ = delegate; }  // not owned

  double tagW = 80;
  double tagH = 20;
  double tagMargin = 5;
  double tagHMargin = 8;

  // Builds the tags again from the delegate and takes the height of their rows.
  void reloadData();
  // Selects the tapped tag alone and tells the delegate.
  void onClick(ui::Button& tag);
  // As a tap on the tag at the index; nothing for an index outside the tags.
  void setTagIndex(int64_t index);
  const std::vector<std::shared_ptr<ATeamSimpleTagView>>& tags() const { return tags_; }

  static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, ui::Size size);
  // The title's width in the 12-point system font within the height, plus 25.
  static double tagWidth(const std::string& title, double tagHeight);

 private:
  ATeamTagsViewDelegate* delegate_ = nullptr;
  std::vector<std::shared_ptr<ATeamSimpleTagView>> tags_;
};
