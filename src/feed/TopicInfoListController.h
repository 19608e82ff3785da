#pragma once
// The page of one topic and its posts. For now it asks for the topic's information ("330"),
// shows its title in the top bar and its description as the head of the page; a tap on the head
// opens the topic's web page.

#include <memory>
#include <string>

#include "app/LeastScreenController.h"
#include "base/Json.h"

namespace ui {
class Control;
class Label;
}  // namespace ui

class TopicInfoListController : public LeastScreenController {
 public:
  static constexpr const char* kDetailsText = "查看详情";

  TopicInfoListController() : LeastScreenController("话题") {}

  const std::string& dynamicTopyId() const { return dynamicTopyId_; }
  void setDynamicTopyId(const std::string& value) { dynamicTopyId_ = value; }

  void viewDidLoad() override;
  void requestTopicInfo();
  // Shows the topic: its title in the top bar, its description (and a details row when it has a
  // page) in the head.
  void initTopicInfo(const base::Json& topic);
  // The head was tapped: the topic's web page opens when it has one.
  void onClickTopView();
  // The address of the topic's web page: its "href" with the user's token, id and the topic id
  // when the href is a page of the application server (another host's href goes without them);
  // without an href the topic's "urlLink"; "" when it has neither.
  static std::string topicPageAddress(const base::Json& topic, const std::string& topicId);

  const base::Json& tempTopicInfoDict() const { return tempTopicInfoDict_; }
  const std::shared_ptr<ui::Control>& topVIew() const { return topVIew_; }
  const std::shared_ptr<ui::Label>& detailsLabel() const { return detailsLabel_; }

 private:
  std::string dynamicTopyId_;
  base::Json tempTopicInfoDict_;
  std::shared_ptr<ui::Control> topVIew_;
  std::shared_ptr<ui::Label> descriptionLabel_;
  std::shared_ptr<ui::Label> detailsLabel_;
};
