#pragma once
// One post of the record-based feed. After mapping, `images` holds a picture per key of `img`.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"
#include "feed/records/FeedRecordMapper.h"

class WBComment;
class WBPicture;
class WBUser;
class WBZanUser;

class WBStatus {
 public:
  // The post type of a post that comes from the MoGirl board.
  static constexpr int32_t kMoGirlType = 9;

  static std::vector<FeedRecordMapper::Key<WBStatus>> modelCustomPropertyMapper();
  static std::vector<FeedRecordMapper::Key<WBStatus>> modelContainerPropertyGenericClass();
  // Rebuilds `images` from `img`.
  void modelCustomTransformFromDictionary(const base::Json& dict);

  std::string uid;
  std::string msg;
  std::string title;
  std::string urlLink;
  std::string img;
  std::vector<std::shared_ptr<WBPicture>> images;
  std::string createDate;
  int32_t type = 0;
  std::shared_ptr<WBUser> user;
  int32_t zanNum = 0;
  bool isZan = false;
  std::vector<std::shared_ptr<WBZanUser>> zanList;
  uint64_t commentNum = 0;
  std::vector<std::shared_ptr<WBComment>> commentList;
  std::string aboutFriendId;
  std::string aboutOthersId;
};
