#pragma once
// One comment under a post; `commentId` is empty for a comment made here and not yet confirmed.

#include <memory>
#include <string>
#include <vector>

#include "feed/records/FeedRecordMapper.h"

class WBCommentUser;
class WBDestUser;

class WBComment {
 public:
  static std::vector<FeedRecordMapper::Key<WBComment>> modelCustomPropertyMapper();
  static std::vector<FeedRecordMapper::Key<WBComment>> modelContainerPropertyGenericClass();

  std::string commentId;
  std::string comment;
  std::string createDate;
  std::shared_ptr<WBCommentUser> commentUser;
  // Null for a plain comment.
  std::shared_ptr<WBDestUser> destUser;
};
