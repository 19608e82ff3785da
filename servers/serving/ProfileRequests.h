#pragma once
// The user-page requests of the application stand-in: a user's whole page as the asker sees it
// ("201"), following and unfollowing ("109", "110"), greetings ("153") and the users the asker
// greeted ("154"), the black list ("226"),
// remark names ("117"), a user's channels ("778"), the moderator flag ("516") and bans ("600");
// the own profile: changing its fields ("104"), the relation counters ("517"), the level with its
// tasks ("333") and collecting a task's reward ("334") and signing out ("102"). Relations are
// kept per pair of users in the
// stand-ins' store; a user's channels are those he keeps among the channels' records; each
// user's tasks are seeded when he first asks for them.

#include <functional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"

namespace serving {

class AccountBook;
class GroupBook;
class StandInChatServer;
struct AppRequest;

class ProfileRequests {
 public:
  // The one moderator of the demo world.
  static constexpr const char* kModeratorId = "10001";

  ProfileRequests(ServingStore& store, AccountBook& accounts, GroupBook& groups);
  void addTo(RequestTable& table);
  // The chat server that tells a user when another follows him ("sayHello") or no longer does
  // ("deletePerson", also when he black-listed him); without one nobody is told.
  void setChat(StandInChatServer* chat) { chat_ = chat; }
  // A one-to-one chat message the sender wrote: one to a friend counts for his daily chat task.
  void noteChat(const std::string& sender, const std::string& recipient);
  // How a channel reads for an asker (the channel requests' dictionary, or null when there is
  // none): the user page lists a user's channels ("778") through it.
  using ChannelSource = std::function<base::Json(const std::string& channelId, const std::string& asker)>;
  void readChannelsFrom(ChannelSource channelOf);

  // How `asker` stands to `userId`: "1" both follow each other, "2" the asker follows, "3" the
  // user follows the asker, "" neither.
  std::string relation(const std::string& asker, const std::string& userId);
  // The relation as the user page, "109" and "110" answer it: "unkown" for strangers.
  std::string answeredRelation(const std::string& asker, const std::string& userId);
  // The likes the user's friend-circle posts got, which his page counts beside those of his account.
  int64_t likesOfPostsBy(const std::string& userId);
  // Whether `blocker` has `target` on his black list.
  bool hasBlocked(const std::string& blocker, const std::string& target);
  // The users who follow `userId` and whom he follows.
  std::vector<std::string> friendsOf(const std::string& userId);
  // How many fans the user has, as every request tells it: the fans his record brings (the demo
  // world gives some users fans from outside it) and the users who follow him here.
  int64_t fansOf(const std::string& userId);
  // Records that `follower` follows `followee` (the friend circle's seed uses it too).
  static void addFollow(ServingStore::Work& work, const std::string& follower,
                        const std::string& followee);
  // A user's whole page as the asker sees it ("201") and black-listing ("226"); the relation
  // lists wrap them to keep visits and black-listing times.
  base::Json userPage(const AppRequest& request, const std::string& asker);
  base::Json block(const AppRequest& request, const std::string& asker);
  // What other requests know of a user (where and when he was), added to his record on another
  // user's page ("201") and in the relation lists; run in the order added.
  using UserExtra = std::function<void(base::Json& user, const std::string& asker, const std::string& userId)>;
  void addUserExtra(UserExtra extra) { userExtras_.push_back(std::move(extra)); }
  void putUserExtras(base::Json& user, const std::string& asker, const std::string& userId) const;
  // The titles the user shows, kept with his characters' titles, the first shown first.
  base::Json shownTitlesOf(const std::string& userId);
  // Puts the title a list of people shows with the user into his record ("titleName" and its
  // "rarenum"): the first title he shows, else the one his account names.
  void putShownTitle(base::Json& record, const std::string& userId, const base::Json& user);

 private:
  base::Json follow(const AppRequest& request, const std::string& asker);
  base::Json unfollow(const AppRequest& request, const std::string& asker);
  // Tells the target that the asker's relation to him changed: the notice comes from the asker
  // and carries how the target now stands to him.
  void tellRelationChanged(const std::string& asker, const std::string& target, const std::string& msgType,
                           const std::string& text);
  base::Json greet(const AppRequest& request, const std::string& asker);
  // The ids of the users the asker greeted, in the order he greeted them.
  base::Json greeted(const std::string& asker);
  base::Json remark(const AppRequest& request, const std::string& asker);
  base::Json channels(const AppRequest& request, const std::string& asker);
  base::Json ban(const AppRequest& request, const std::string& asker);
  base::Json updateOwnProfile(const AppRequest& request, const std::string& asker);
  base::Json relationCounters(const std::string& asker);
  // The users who follow `userId` here.
  int64_t followersOf(const std::string& userId);
  base::Json levelAndTasks(const std::string& asker);
  base::Json collectTaskReward(const AppRequest& request, const std::string& asker);
  // The user's level values, with the defaults of a new user.
  base::Json levelOf(const std::string& userId);
  void seedTasksOnce(const std::string& userId);
  // The daily tasks of what the user did today: a post in his circle, a chat with a friend.
  void markTheDaysTasks(const std::string& userId);

  ServingStore& store_;
  AccountBook& accounts_;
  GroupBook& groups_;
  ChannelSource channelOf_;
  StandInChatServer* chat_ = nullptr;
  std::vector<UserExtra> userExtras_;
};

}  // namespace serving
