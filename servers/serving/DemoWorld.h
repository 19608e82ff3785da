#pragma once
// The stand-ins' demo world, made once on the first start of a state folder from the resource
// demo-world.json: the demo users' characters and standing, further users (nobody signs in as
// them) with characters, pictures and signatures, groups with their members, and first messages
// kept for their recipients as the chat server keeps relayed ones. A folder that has it is left
// as it is; feature issues add their own seed data beside it.

#include <string>

#include "base/Json.h"

namespace serving {

class AccountBook;
class CloudStorage;
class GroupBook;
class MessageKeeper;
class ServingStore;

class DemoWorld {
 public:
  struct Parts {
    ServingStore& store;
    AccountBook& accounts;
    GroupBook& groups;
    MessageKeeper& keeper;
    CloudStorage& cloud;
    // The chat domain, without "@".
    std::string chatDomain;
  };

  // Makes the world unless the folder's store already has it; false when it could not be made.
  static bool makeOnce(const Parts& parts, const base::Json& world);
};

}  // namespace serving
