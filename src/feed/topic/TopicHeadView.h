#pragma once
// The tab strip above a topic's posts: "最新" and "热门" with the chosen tab underlined, and a
// hidden panel with a picture that the topic page shows while the chosen list is empty.

#include <memory>

#include "ui/View.h"

namespace ui {
class Button;
class ImageView;
}  // namespace ui

class TopicHeadView;

class TopicHeadViewDeletage {
 public:
  virtual ~TopicHeadViewDeletage() = default;
  virtual void onClickLates(TopicHeadView& view) {}
  virtual void onClickHot(TopicHeadView& view) {}
};

class TopicHeadView : public ui::View {
 public:
  static constexpr int kLatestTab = 1;
  static constexpr int kHotTab = 2;

  explicit TopicHeadView(const ui::Rect& frame);

  // 1 chooses the latest tab, anything else the hot tab.
  void moveLineImage(int tab);
  void latesAction();
  void hotAvtion();

  TopicHeadViewDeletage* topicHeadViewDeletage() const { return topicHeadViewDeletage_; }
  void setTopicHeadViewDeletage(TopicHeadViewDeletage* listener) { topicHeadViewDeletage_ = listener; }

  std::shared_ptr<ui::Button> latestBtn;
  std::shared_ptr<ui::Button> hotBtn;
  std::shared_ptr<ui::View> lineImageView;
  std::shared_ptr<ui::View> bottomView;
  std::shared_ptr<ui::ImageView> imageViewl;

 private:
  TopicHeadViewDeletage* topicHeadViewDeletage_ = nullptr;
};
