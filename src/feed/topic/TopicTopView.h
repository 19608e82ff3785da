#pragma once
// The head of a topic page: the topic's picture on a grey band, its description on a white panel
// and, when the topic has details, the row "查看详情". A tap anywhere tells the listener.

#include <memory>

#include "base/Json.h"
#include "ui/View.h"

namespace ui {
class ImageView;
class Label;
class TapGestureRecognizer;
}  // namespace ui

class TopicTopView;

class TopicTopViewDeletage {
 public:
  virtual ~TopicTopViewDeletage() = default;
  virtual void onClickTopView(TopicTopView& view) {}
};

class TopicTopView : public ui::View {
 public:
  static constexpr double kBandHeight = 178;
  static constexpr double kEmptyHeight = 160;
  static constexpr const char* kDetailsText = "查看详情";
  static constexpr const char* kPlaceholder = "topic_PlaceholderImage.jpg";

  explicit TopicTopView(const ui::Rect& frame);

  // Fills the view from the topic and answers the height it needs (160 for no topic).
  double setTopViewInfo(const base::Json* topic);
  void setTopViewInfo(const std::string& img, const std::string& topTextContent);
  void reset();
  void viewTapped();

  TopicTopViewDeletage* topicTopViewDeletage() const { return topicTopViewDeletage_; }
  void setTopicTopViewDeletage(TopicTopViewDeletage* listener) { topicTopViewDeletage_ = listener; }

  std::shared_ptr<ui::ImageView> topImageView;
  std::shared_ptr<ui::View> bgView;
  std::shared_ptr<ui::Label> topTextContent;
  std::shared_ptr<ui::View> linwView2;
  std::shared_ptr<ui::View> detailView;
  std::shared_ptr<ui::ImageView> rightImg;

 private:
  void showPlaceholder();

  TopicTopViewDeletage* topicTopViewDeletage_ = nullptr;
  std::shared_ptr<ui::View> band_;
  std::shared_ptr<ui::TapGestureRecognizer> tap_;
};
