#pragma once
// The lists of a friend-circle topic at the application stand-in: its latest posts ("321", newest
// first, paged by the last post's "indexId") and its hot posts ("322", by likes and comments,
// paged by the last post's place), twenty a page unless "maxResult" says otherwise. The posts
// are the friend circle's own (FeedRequests' table) that carry the topic. The discover page's
// topics ("669") are every topic the posts carry, the newest first, with the topic page as details.

#include <cstdint>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class FeedRequests;
class ServingStore;

class TopicRequests {
 public:
  TopicRequests(ServingStore& store, FeedRequests& feed);
  void addTo(RequestTable& table);

 private:
  base::Json latest(const std::string& viewer, const std::string& topicId, const std::string& cursor, int64_t size);
  base::Json hot(const std::string& viewer, const std::string& topicId, const std::string& cursor, int64_t size);
  // The topics of the posts, each once, the most recently used first; `origin` is the address
  // the program reached this server at.
  base::Json discoverTopics(const std::string& origin);
  // The topic's posts as `viewer` sees them, newest first.
  std::vector<base::Json> postsOf(const std::string& viewer, const std::string& topicId);

  ServingStore& store_;
  FeedRequests& feed_;
};

}  // namespace serving
