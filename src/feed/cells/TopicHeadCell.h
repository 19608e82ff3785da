#pragma once
// The post cell of a topic page: the page's topic title above every post, the text with its
// emoji, and a link card over which a long press opens the text menu.

#include "feed/cells/CircleOtherCell.h"

class TopicHeadCell : public CircleOtherCell {
 public:
  explicit TopicHeadCell(ui::TableViewCellStyle style = ui::TableViewCellStyle::Default,
                         std::string reuseIdentifier = "cell");

  // The topic of the page (with "title"), set by the page before every fill.
  const base::Json& topicInfo() const { return topicInfo_; }
  void setTopicInfo(const base::Json& topic) { topicInfo_ = topic; }

  void setMessageInfoDict(const base::Json& post) override;

 private:
  base::Json topicInfo_ = base::Json::object();
};
