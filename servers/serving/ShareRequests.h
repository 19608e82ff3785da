#pragma once
// The sharing requests of the application stand-in: a post to the user's own friend circle that
// carries a link to a shared item ("184": msg, img, urlLink, title), kept in the friend circle's
// post table so that the user's friends see it in their circle.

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

 private:
  base::Json publish(const std::string& me, const AppRequest& request);

  AccountBook& accounts_;
  ServingStore& store_;
};

}  // namespace serving
