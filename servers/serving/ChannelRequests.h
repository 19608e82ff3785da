#pragma once
// The channels of the application stand-in, in the stand-ins' store (tables "channels",
// "channel_follows" with "channel_follow_times", and "channel_banners"): a character's channel list ("799", and the pull's
// "796") and its further pages ("773"), banners of a game or of a channel ("809", pos 1 and 2),
// a channel's information ("789", with its tags and latest members), following ("779"), the opening and leaving reports ("795",
// "771", after which the channel counts as new to the user only what others added since), a collection's sub-channels ("798"), the followed channels of a game ("800"), leaving
// a channel, which deletes it when its owner asks ("757"), the keyword search ("758") and one
// user's channels ("780"). Demo channels of game "1" with their banners are made once per state
// folder.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ServingStore;

class ChannelRequests {
 public:
  // Rows of a page of further channels, of search results and of one user's channels.
  static constexpr int64_t kPageSize = 10;
  // How many channels of a game the list recommends.
  static constexpr int64_t kRecommended = 3;
  // How many of the latest members a channel's information carries.
  static constexpr int64_t kLatestMembers = 5;

  ChannelRequests(ServingStore& store, AccountBook& accounts);

  void addTo(RequestTable& table);
  // The address of this server's own pages ("http://127.0.0.1:<port>"): a banner's page kept as
  // a path is handed out as its whole address.
  void setPageBase(std::string base) { pageBase_ = std::move(base); }
  // The demo channels and banners, unless the store has them already.
  void seedOnce(CloudStorage& cloud);

  struct NewChannel {
    std::string id{};
    std::string gameId{};
    std::string owner{};
    int64_t type = 1;
    std::string name{};
    std::string intro{};
    std::string color{};
    std::string icon{};
    std::string memberNickName{};
    std::string comparison{};
    // The collection it belongs to ("" for none).
    std::string parent{};
    bool recommended = false;
    int64_t contentTotal = 0;
    base::Json shareParams{};
    std::vector<std::string> tags{};
  };
  // Adds (or replaces) a channel; its place follows the channels added before it.
  void addChannel(const NewChannel& channel);
  // A banner of the game (channelId "") or of a channel.
  void addBanner(const std::string& gameId, const std::string& channelId, int64_t type,
                 const std::string& img, const std::string& msg, const std::string& ratio,
                 const std::string& url, const base::Json& shareParams);
  // The user follows the channel from now on (the time is kept: the member list tells it).
  void follow(const std::string& userId, const std::string& channelId);
  // The channel's tags, in order, in place of those it had.
  void setTags(const std::string& channelId, const std::vector<std::string>& tags);
  // The channel as the lists carry it to the asker; null when there is none. Its members
  // ("subscriberTotal") are its followers and whoever a member source names.
  base::Json channelOf(const std::string& channelId, const std::string& asker);
  // The channel's information as "789" answers it to the asker (the channel with its owner, tags
  // and latest members); null when there is none. A saved edit ("788") answers it too.
  base::Json infoOf(const std::string& channelId, const std::string& asker);

  // Who else takes part in a channel (those who voted in it, the players a channel of places
  // lists), read in the store's work; each user counts once among the members.
  using MemberSource = std::function<std::vector<std::string>(ServingStore::Work&, const std::string& channelId)>;
  void addMemberSource(MemberSource source) { memberSources_.push_back(std::move(source)); }

 private:
  base::Json channelList(const AppRequest& request, const std::string& userId);
  base::Json morePage(const AppRequest& request, const std::string& userId);
  base::Json banners(const AppRequest& request, const std::string& userId);
  base::Json channelInfo(const AppRequest& request, const std::string& userId);
  base::Json followChannel(const AppRequest& request, const std::string& userId);
  base::Json report(const AppRequest& request, const std::string& userId);
  base::Json subChannels(const AppRequest& request, const std::string& userId);
  base::Json followedChannels(const AppRequest& request, const std::string& userId);
  base::Json leaveChannel(const AppRequest& request, const std::string& userId);
  base::Json search(const AppRequest& request, const std::string& userId);
  base::Json userChannels(const AppRequest& request, const std::string& userId);

  // Channels of the rows' ids, in order.
  base::Json channelsOf(const std::vector<std::string>& ids, const std::string& asker);
  // Ids of the game's top-level channels the asker does not follow, in order.
  std::vector<std::string> unfollowedIds(const std::string& gameId, const std::string& asker);

  ServingStore& store_;
  AccountBook& accounts_;
  std::vector<MemberSource> memberSources_;
  std::string pageBase_;
};

}  // namespace serving
