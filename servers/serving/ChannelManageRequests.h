#pragma once
// Making and running channels in the stand-ins' store: the conditions of creating one ("774",
// each with whether the asker meets it), the tags an introduction names ("776", from a word
// list), creating a channel that its maker owns and follows, with those tags ("759"), publishing
// an item ("761"), editing a channel by its owner once in seven days, answered with the channel's
// information ("788"), and the notices about one's own
// items (table "channel_notices"): comments ("777"), likes ("769") and votes ("784"), each also
// told to the item's author as a "ravezivodAboutMe" chat message.

#include <cstdint>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class ChannelContentRequests;
class ChannelRequests;
class ServingStore;
class StandInChatServer;
struct AppRequest;

class ChannelManageRequests {
 public:
  // Notices of a page.
  static constexpr int64_t kPageSize = 10;
  // Channels one user may make (the demo world's own channels do not count).
  static constexpr int64_t kMostOwned = 3;
  // The popularity one like adds.
  static constexpr int64_t kPraisePopularity = 3;
  static constexpr int64_t kEditPeriodMs = 7LL * 24 * 3600 * 1000;
  static constexpr const char* kEditRefusal = "七日内只能修改一次";

  ChannelManageRequests(ServingStore& store, AccountBook& accounts, ChannelRequests& channels,
                        ChannelContentRequests& contents, StandInChatServer& chat);

  // Registers the codes and listens to the items' comments, likes and votes.
  void addTo(RequestTable& table);

  // Records the notice for the item's author and tells him, unless he acted himself.
  void notify(const std::string& kind, const std::string& contentId, const std::string& actor, const std::string& body);

  // The demo world's notices between the demo users (once per state folder), with the comment
  // and the praise they tell of.
  void seedNoticesOnce();

  // Takes away the owner's notice of a comment its author or he deleted.
  void dropCommentNotice(const std::string& contentId, const std::string& author, const std::string& body);

 private:
  // Records the notice for the item's author; his id, or "" when there is nobody to tell.
  std::string storeNotice(const std::string& kind, const std::string& contentId, const std::string& actor,
                          const std::string& body);
  base::Json conditions(const AppRequest& request, const std::string& userId);
  base::Json tags(const AppRequest& request, const std::string& userId);
  base::Json create(const AppRequest& request, const std::string& userId);
  base::Json publish(const AppRequest& request, const std::string& userId);
  base::Json edit(const AppRequest& request, const std::string& userId);
  base::Json notices(const std::string& kind, const AppRequest& request, const std::string& userId);

  ServingStore& store_;
  AccountBook& accounts_;
  ChannelRequests& channels_;
  ChannelContentRequests& contents_;
  StandInChatServer& chat_;
};

}  // namespace serving
