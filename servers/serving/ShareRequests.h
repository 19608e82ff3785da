#pragma once
// The publishing requests of the application stand-in: a post to the user's own friend circle
// ("184": msg, img with the pictures' keys joined by ",", and for a shared item urlLink and title;
// "dynamicTopicId" puts it into a topic), kept in the friend circle's post table so that the
// user's friends see it in their circle and everybody in the topic's lists.

#include <cstdint>
#include <functional>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ServingStore;

class ShareRequests {
 public:
  ShareRequests(AccountBook& accounts, ServingStore& store);
  void addTo(RequestTable& table);
  // Called with the author and the new post's id after each post is kept.
  void onPublished(std::function<void(const std::string& author, int64_t postId)> handler) {
    published_ = std::move(handler);
  }

 private:
  base::Json publish(const std::string& me, const AppRequest& request);

  AccountBook& accounts_;
  ServingStore& store_;
  std::function<void(const std::string&, int64_t)> published_;
};

}  // namespace serving
