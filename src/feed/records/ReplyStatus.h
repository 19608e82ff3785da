#pragma once
// One comment of the friend-circle comments page: its id (empty for one made here and not yet
// reloaded), author, the user it answers (none for a comment on the post), text and time.

#include <memory>
#include <string>
#include <vector>

#include "feed/records/FeedRecordMapper.h"

class WBCommentUser;
class WBDestUser;

class ReplyStatus {
 public:
  static std::vector<FeedRecordMapper::Key<ReplyStatus>> modelCustomPropertyMapper();
  static std::vector<FeedRecordMapper::Key<ReplyStatus>> modelContainerPropertyGenericClass();

  std::string replyId;
  std::shared_ptr<WBCommentUser> commentUser;
  std::shared_ptr<WBDestUser> destUser;
  std::string comment;
  // Milliseconds since 1970 as text (seconds are read too).
  std::string createDate;
};
