#pragma once
// A user as the feed's posts, likes and comments name him. `superstarType` is derived after
// every mapping: 1 when `superstar` is 1, else 0.

#include <cstdint>
#include <string>
#include <vector>

#include "base/Json.h"
#include "feed/records/FeedRecordMapper.h"

class WBUser {
 public:
  virtual ~WBUser() = default;

  static std::vector<FeedRecordMapper::Key<WBUser>> modelCustomPropertyMapper();
  static std::vector<FeedRecordMapper::Key<WBUser>> modelContainerPropertyGenericClass() { return {}; }
  void modelCustomTransformFromDictionary(const base::Json& dict);

  std::string userid;
  std::string alias;
  int32_t gender = 0;
  int32_t state = 0;
  std::string nickname;
  std::string img;
  int32_t superstar = 0;
  uint64_t superstarType = 0;

  // The remark name when there is one, else the nickname.
  std::string shownName() const;
  // The record as the server names its fields (what the rows hand back on a tap).
  base::Json dictionary() const;
};

// A liker of a post.
class WBZanUser : public WBUser {};
// The author of a comment.
class WBCommentUser : public WBUser {};
// The user a comment answers.
class WBDestUser : public WBUser {};
