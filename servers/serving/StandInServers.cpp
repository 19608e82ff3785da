/*
 * Builds a complete set of servers in one process and wires them together over one store. The
 * constructor reads the JSON resources, opens the store and its books, makes the cloud, chat,
 * history and application servers, and then adds the request handlers to the application server's
 * table or pages. Later objects take references to earlier ones, so the building order follows
 * what each one needs. Where two objects need each other, the earlier one gets a setter or a
 * callback once the later one exists. The destructor takes the servers down before the books and
 * the store.
 */
#include "serving/ChatHistoryService.h"
#include "serving/StandInServers.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include "base/Folders.h"
#include "serving/AccountBook.h"
#include "serving/AccountRequests.h"
#include "serving/ChannelContentRequests.h"
#include "serving/ChannelManageRequests.h"
#include "serving/ChannelRequests.h"
#include "serving/CharacterRankingRequests.h"
#include "serving/CharacterRecordRequests.h"
#include "serving/GamePictures.h"
#include "serving/CloudStorage.h"
#include "serving/DemoWorld.h"
#include "serving/DiscoverRequests.h"
#include "serving/DiscoverSearchRequests.h"
#include "serving/FeedRequests.h"
#include "serving/FeedInteractionRequests.h"
#include "serving/GameIntroPages.h"
#include "serving/GroupBook.h"
#include "serving/ProfileRequests.h"
#include "serving/RelationRequests.h"
#include "serving/GroupBrowseRequests.h"
#include "serving/PayRequests.h"
#include "serving/PaymentServices.h"
#include "serving/SettingsRequests.h"
#include "serving/PublicAccountDirectoryRequests.h"
#include "serving/PublicAccountRequests.h"
#include "serving/BoardRequests.h"
#include "serving/JudgingRequests.h"
#include "serving/GroupCreateRequests.h"
#include "serving/ShareRequests.h"
#include "serving/TopicRequests.h"
#include "serving/GroupRequests.h"
#include "serving/MessageKeeper.h"
#include "serving/ServingStore.h"
#include "serving/StandInChatServer.h"
#include "serving/TeamRequests.h"
#include "serving/TeamCreateRequests.h"
#include "serving/TeamPushRequests.h"

namespace serving {

namespace {

// getenv gives null for an unset variable, and a std::string must not be built from null. Callers
// test only for empty, so a variable set to nothing counts as unset.
std::string standInEnvironment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

// The first variable that is not empty wins. ZORVI_SERVERS_HOME is the folder itself, while the
// other two are parents: XDG_DATA_HOME=/data gives /data/zorvi-servers.
std::filesystem::path StandInServers::defaultStateFolder() {
  if (const std::string own = standInEnvironment("ZORVI_SERVERS_HOME"); !own.empty()) return own;
  if (const std::string data = standInEnvironment("XDG_DATA_HOME"); !data.empty())
    return std::filesystem::path(data) / "zorvi-servers";
  return std::filesystem::path(standInEnvironment("HOME")) / ".local" / "share" / "zorvi-servers";
}

std::filesystem::path StandInServers::defaultResources() {
  return base::Folders::resources() / "servers";
}

// Both failures throw with the full path in the message, so a failed start names the file to look
// at.
base::Json StandInServers::loadResource(const std::filesystem::path& resources,
                                        const std::string& name) {
  const std::optional<std::string> text = base::readFile(resources / name);
  if (!text) throw std::runtime_error("missing resource " + (resources / name).string());
  std::optional<base::Json> parsed = base::parseJson(*text, false);
  if (!parsed) throw std::runtime_error("resource " + (resources / name).string() + " is not JSON");
  // Dereferencing the optional gives an lvalue, which a plain return would copy; the move spares a
  // copy of the whole document.
  return std::move(*parsed);
}

// If anything in here throws, the destructor's body does not run: the members built so far are
// destroyed in reverse order of their declaration in the class.
StandInServers::StandInServers(Options options) : stateFolder_(options.stateFolder) {
  // These resources are read before the store is made, so a missing one ends the start before the
  // state folder is touched. The files loaded further down do not have that order.
  const base::Json accounts = loadResource(options.resources, "accounts.json");
  const base::Json games = loadResource(options.resources, "games.json");
  const base::Json settings = loadResource(options.resources, "settings.json");
  const base::Json characters = loadResource(options.resources, "characters.json");
  // Without the demo world this stays a null value; it is read only under the same option below.
  const base::Json world =
      options.demoWorld ? loadResource(options.resources, "demo-world.json") : base::Json();

  // The store makes the folder private too (one made before, or by hand, included).
  store_ = std::make_unique<ServingStore>(stateFolder_);
  accounts_ =
      std::make_unique<AccountBook>(*store_, accounts.value("accounts", base::Json::array()));
  // A session left unused this many days ends.
  if (const auto days = settings.find("sessionIdleDays");
      days != settings.end() && days->is_number() && days->get<double>() > 0)
    accounts_->setSessionIdleLife(std::chrono::seconds(
        static_cast<int64_t>(days->get<double>() * 86400)));
  // A negative bound is treated like 0 and gives the keeper's own.
  keeper_ = std::make_unique<MessageKeeper>(
      *store_, options.maxKeptPerUser > 0 ? options.maxKeptPerUser : MessageKeeper::kMaxKeptPerUser);
  groups_ = std::make_unique<GroupBook>(*store_);
  // Cloud storage comes before the chat and application servers because the seeding below already
  // puts content in it, and its download address goes into the application server's settings.
  cloud_ = std::make_unique<CloudStorage>(*store_, options.cloudPort, options.maxConnections,
                                          options.requestTime);
  // This seeding does not depend on demoWorld, so it is called on every start, unlike the demo
  // content that follows.
  AccountRequests::seedGameIconsOnce(*store_, *cloud_, games, options.resources / "game-icons");
  // The demo world and the chat server must get the same domain, so both take this one string.
  const std::string domain = settings.value("chatDomain", "chat.zorvi");
  if (options.demoWorld)
    DemoWorld::makeOnce({*store_, *accounts_, *groups_, *keeper_, *cloud_, domain}, world);
  // Called on every start with the demo world, after the world itself has been made.
  if (options.demoWorld) GamePictures::drawMissing(*cloud_);
  profile_ = std::make_unique<ProfileRequests>(*store_, *accounts_, *groups_);
  characterRecords_ = std::make_unique<CharacterRecordRequests>(*accounts_, *store_, *profile_, characters);
  if (options.demoWorld) characterRecords_->seedTitlesOnce();
  feed_ = std::make_unique<FeedRequests>(*accounts_, *store_, *profile_);
  // The covers and topics below are read from files whose posts have been seeded by then, so keep
  // the posts first.
  if (options.demoWorld)
    FeedRequests::seedOnce(*store_, *cloud_, loadResource(options.resources, "feed-posts.json"));
  if (options.demoWorld)
    FeedRequests::seedOnce(*store_, *cloud_, loadResource(options.resources, "feed-posts-talked.json"), "talked feed posts");
  if (options.demoWorld)
    FeedRequests::seedOnce(*store_, *cloud_, loadResource(options.resources, "feed-posts-topics.json"), "topic feed posts");
  if (options.demoWorld)
    FeedRequests::seedCoversOnce(*store_, *cloud_, loadResource(options.resources, "feed-posts.json"));
  if (options.demoWorld)
    FeedRequests::seedTopicsOnce(*store_, *cloud_, loadResource(options.resources, "feed-posts-topics.json"));
  chat_ = std::make_unique<StandInChatServer>(*accounts_, *keeper_, *groups_, domain,
                                              options.chatPort);
  // The profile is older than the chat server and could not take it in its constructor. The link
  // runs both ways, as the handlers set on the chat server call back into the profile. They hold a
  // plain pointer, which stays good because profile_ is destroyed after chat_.
  profile_->setChat(chat_.get());
  chat_->setChattedHandler([profile = profile_.get()](const std::string& sender, const std::string& recipient) {
    profile->noteChat(sender, recipient);
  });
  history_ = std::make_unique<ChatHistoryService>(*accounts_, *groups_, *keeper_, options.historyPort,
                                                  options.maxConnections);
  // The limits start from the chat server's defaults and only the given ones are replaced:
  // maxConnections 8 with requestTime 0 caps the connections at 8 and leaves the sign-in deadline
  // alone. The other servers take their limits in their constructors.
  if (options.maxConnections != 0 || options.requestTime.count() > 0) {
    FrameServer::Limits limits = StandInChatServer::defaultLimits();
    if (options.maxConnections != 0) limits.maxConnections = options.maxConnections;
    if (options.requestTime.count() > 0) limits.signInDeadline = options.requestTime;
    chat_->setLimits(limits);
  }
  // One who black-listed a sender gets nothing more from him.
  chat_->setBlockList([profile = profile_.get()](const std::string& recipient, const std::string& sender) {
    // The recipient comes first here, while the chatted handler above takes the sender first. Both
    // are strings, so the compiler would not notice a swap, which would ask whether the sender had
    // blocked the recipient.
    return profile->hasBlocked(recipient, sender);
  });
  StandInAppServer::Settings appSettings;
  appSettings.firstOpen = settings.value("firstOpen", base::Json::object());
  appSettings.games = games;
  appSettings.characters = characters;
  // The port is asked of the chat server and not taken from the options, where it is 0 by default.
  appSettings.chatAddress = "127.0.0.1:" + std::to_string(chat_->port());
  appSettings.chatDomain = chat_->domain();
  appSettings.cloudDownloadUrl = cloud_->downloadUrl();
  // The chat server and cloud storage must exist by now, since the settings carry their addresses.
  // The SMS sink is moved out of the options here and must not be used afterwards.
  app_ = std::make_unique<StandInAppServer>(*accounts_, *cloud_, std::move(appSettings),
                                            std::move(options.sms), options.appPort,
                                            options.maxConnections, options.requestTime);
  // The profile, character record and feed requests were made before the application server, so
  // they can join its table only now.
  profile_->addTo(app_->table());
  characterRecords_->addTo(app_->table());
  characterRankings_ = std::make_unique<CharacterRankingRequests>(*accounts_, *store_, *profile_, characters);
  characterRankings_->addTo(app_->table());
  feed_->addTo(app_->table());
  feedInteractions_ = std::make_unique<FeedInteractionRequests>(*accounts_, *store_);
  feedInteractions_->addTo(app_->table());
  if (options.demoWorld) {
    // These are the same three files the feed posts were seeded from above.
    feedInteractions_->seedNoticesOnce(loadResource(options.resources, "feed-posts.json"), "feed notices");
    feedInteractions_->seedNoticesOnce(loadResource(options.resources, "feed-posts-talked.json"), "talked reply notices");
    feedInteractions_->seedNoticesOnce(loadResource(options.resources, "feed-posts-topics.json"), "topic feed notices");
  }
  share_ = std::make_unique<ShareRequests>(*accounts_, *store_);
  share_->addTo(app_->table());
  // Publishing belongs to one object and telling friends to another; this callback joins them
  // without either being built on the other. It uses the chat server at the time of the post, so
  // no request may still arrive once chat_ is gone.
  share_->onPublished([feed = feed_.get(), chat = chat_.get()](const std::string& author, int64_t postId) {
    feed->tellFriendsOfPost(author, postId, *chat);
  });
  topics_ = std::make_unique<TopicRequests>(*store_, *feed_);
  topics_->addTo(app_->table());
  groupRequests_ =
      std::make_unique<GroupRequests>(*store_, *accounts_, *groups_, *chat_, *keeper_, *profile_);
  if (options.demoWorld)
    groupRequests_->seedOnce(loadResource(options.resources, "demo-groups.json"), *cloud_);
  groupRequests_->addTo(app_->table());
  groupBrowse_ = std::make_unique<GroupBrowseRequests>(*store_, *accounts_, *groups_);
  groupBrowse_->addTo(app_->table());
  // The creation resource is loaded with or without the demo world, so its absence stops every
  // start. The same holds for discover.json below.
  groupCreate_ = std::make_unique<GroupCreateRequests>(
      *store_, *accounts_, *groups_, *groupRequests_,
      loadResource(options.resources, "demo-group-creation.json"));
  groupCreate_->addTo(app_->table());
  if (options.demoWorld) groupCreate_->seedOnce();
  teams_ = std::make_unique<TeamRequests>(*store_, *accounts_, *groups_, *chat_, options.teamOnlineTime);
  teams_->addTo(app_->table());
  teamCreate_ = std::make_unique<TeamCreateRequests>(*accounts_, *groups_, *teams_);
  teamCreate_->addTo(app_->table());
  if (options.demoWorld) teams_->seedOnce();
  teamPush_ = std::make_unique<TeamPushRequests>(*store_, *accounts_, *teams_, *chat_);
  teamPush_->addTo(app_->table());
  // The callback is set here because the push requests are made after the team creation requests.
  teamCreate_->onCreated([push = teamPush_.get()](const std::string& gameId, const std::string& roomId,
                                                  const std::string& typeId, const std::string& leader) {
    push->recommendNewTeam(gameId, roomId, typeId, leader);
  });
  if (options.demoWorld) {
    // The fuller sign-in handler set further down, once the public accounts exist, makes the
    // welcome call too, so a change to the welcome belongs in both.
    teamPush_->seedOnce();
    chat_->setSignedInHandler(
        [push = teamPush_.get()](const std::string& userId) { push->welcomeOnce(userId); });
  }
  channels_ = std::make_unique<ChannelRequests>(*store_, *accounts_);
  channels_->addTo(app_->table());
  // Page addresses are built on the application server's own address, so this has to follow its
  // construction.
  channels_->setPageBase(app_->baseUrl());
  if (options.demoWorld) channels_->seedOnce(*cloud_);
  // The profile was built before the channels, so it reads them through this callback.
  profile_->readChannelsFrom([channels = channels_.get()](const std::string& id, const std::string& asker) {
    return channels->channelOf(id, asker);
  });
  relations_ = std::make_unique<RelationRequests>(*store_, *accounts_, *profile_);
  relations_->addTo(app_->table());
  if (options.demoWorld)
    relations_->seedOnce(loadResource(options.resources, "demo-relations.json"), *cloud_);
  discover_ = std::make_unique<DiscoverRequests>(*store_, *accounts_, *groups_,
                                                 loadResource(options.resources, "discover.json"));
  discover_->addTo(app_->table());
  if (options.demoWorld) discover_->seedOnce(*channels_, *cloud_);
  discoverSearch_ = std::make_unique<DiscoverSearchRequests>(*store_, *accounts_, *profile_, *channels_, *chat_,
                                                            characters);
  discoverSearch_->addTo(app_->table());
  // The callback writes into the user record it is handed. The asker comes before the user being
  // shown, both as strings.
  profile_->addUserExtra([search = discoverSearch_.get()](base::Json& user, const std::string& asker,
                                                               const std::string& userId) {
    search->putWhereAndWhen(user, asker, userId);
  });
  channelContent_ = std::make_unique<ChannelContentRequests>(*store_, *accounts_);
  channelContent_->addTo(app_->table());
  channelContent_->setPageBase(app_->baseUrl());
  channelContent_->setPictureBase(cloud_->downloadUrl());
  // The page callbacks that capture this look their member up at each call. That holds because the
  // object can be neither copied nor moved, and because app_ is the first to go in the destructor.
  app_->addPages([this](const HttpRequestRecord& record) { return channelContent_->page(record); });
  if (options.demoWorld) channelContent_->seedOnce(*cloud_);
  // The players a channel of places lists are among its members. A vote is no membership: a
  // voter counts once he follows the channel, as its member list shows him.
  channels_->addMemberSource([discover = discover_.get()](ServingStore::Work& work, const std::string& channelId) {
    // The source reads through the store work it is handed. A second source is added for the
    // boards below, so a channel's members can come from more than one place.
    return discover->playersOf(work, channelId);
  });
  channelManage_ = std::make_unique<ChannelManageRequests>(*store_, *accounts_, *channels_, *channelContent_, *chat_);
  channelManage_->addTo(app_->table());
  if (options.demoWorld) channelManage_->seedNoticesOnce();
  // The payment services know the merchant by the settings the program signs with; the merchant
  // knows their notices by the services' own key.
  payServices_ = std::make_unique<PaymentServices>(PaymentServices::Merchant::fromEnvironment());
  // The payment services are made first because their public key is needed here; they learn of the
  // merchant only afterwards, through setMerchantServer.
  pay_ = std::make_unique<PayRequests>(*store_, payServices_->publicKey());
  pay_->addTo(app_->table());
  app_->addPages([this](const HttpRequestRecord& record) { return pay_->page(record); });
  // The services reach the merchant's server in this process, as a post to its notice address.
  payServices_->setMerchantServer(app_->baseUrl(), [pay = pay_.get()](const std::string& path, const std::string& form) {
    // The notice is a request record filled in by hand and passed straight to the page function,
    // so no connection is opened and the peer address has to be set here.
    HttpRequestRecord notice;
    notice.method = "POST";
    notice.path = path;
    notice.body = form;
    notice.peer = "127.0.0.1";
    const std::optional<HttpAnswer> answer = pay->page(notice);
    // Only a body of exactly "success" counts as accepted; no answer at all, or any other text,
    // gives false.
    return answer && answer->body == "success";
  });
  app_->addPages([this](const HttpRequestRecord& record) { return payServices_->page(record); });
  // The photos lie beside the resources folder, not in it: /opt/z/servers leads to
  // /opt/z/demo-photos. A trailing slash would change that, since parent_path of /opt/z/servers/
  // is /opt/z/servers.
  if (options.demoWorld) pay_->seedOnce(*cloud_, options.resources.parent_path() / "demo-photos");
  settings_ = std::make_unique<SettingsRequests>(*store_);
  settings_->addTo(app_->table());
  app_->addPages([](const HttpRequestRecord& record) { return SettingsRequests::page(record); });
  gameIntros_ = std::make_unique<GameIntroPages>(games, cloud_->downloadUrl());
  app_->addPages([this](const HttpRequestRecord& record) { return gameIntros_->page(record); });
  publicAccounts_ = std::make_unique<PublicAccountRequests>(*store_, *accounts_);
  publicAccounts_->addTo(app_->table());
  publicAccounts_->setPageBase(app_->baseUrl());
  publicAccounts_->setPictureBase(cloud_->downloadUrl());
  app_->addPages([this](const HttpRequestRecord& record) { return publicAccounts_->page(record); });
  if (options.demoWorld) {
    publicAccounts_->seedOnce(*cloud_);
    // The objects behind these plain pointers must outlive the chat server, which calls the
    // handler; the destructor therefore resets chat_ before groupRequests_, and the others go
    // later with the members.
    chat_->setSignedInHandler([push = teamPush_.get(), search = discoverSearch_.get(), news = publicAccounts_.get(),
                               chat = chat_.get(), groups = groupRequests_.get()](const std::string& userId) {
      groups->noteTheDaysVisit(userId);
      push->welcomeOnce(userId);
      search->recommendOnce(userId);
      news->sendTheDaysNews(userId, *chat);
    });
  }
  publicDirectory_ = std::make_unique<PublicAccountDirectoryRequests>(*store_);
  publicDirectory_->addTo(app_->table());
  publicDirectory_->setClipBase(cloud_->downloadUrl());
  // The directory is made after the public accounts, so it hears of subscriptions through this
  // handler.
  publicAccounts_->setSubscribedHandler([directory = publicDirectory_.get()](const std::string& user,
                                                                             const std::string& account) {
    directory->noteSubscription(user, account);
  });
  if (options.demoWorld) publicDirectory_->seedOnce(*cloud_);
  boards_ = std::make_unique<BoardRequests>(*store_, *accounts_, *cloud_);
  boards_->addTo(app_->table());
  // The boards are not given the profile itself, only the two questions they need from it: how the
  // asker stands to a user, and the title to put into a record.
  boards_->answerPhotoPosts(
      app_->table(),
      [profile = profile_.get()](const std::string& asker, const std::string& userId) {
        return profile->relation(asker, userId);
      },
      [profile = profile_.get()](base::Json& record, const std::string& userId, const base::Json& user) {
        profile->putShownTitle(record, userId, user);
      });
  boards_->setPictureBase(cloud_->downloadUrl());
  app_->addPages([this](const HttpRequestRecord& record) { return boards_->page(record); });
  // The channels were seeded further up, before the boards are seeded with them.
  if (options.demoWorld) boards_->seedOnce(*channels_, options.resources.parent_path() / "demo-photos");
  // The gag wall counts its posters among its members, a board channel its photos' posters.
  channels_->addMemberSource([boards = boards_.get()](ServingStore::Work& work, const std::string& channelId) {
    return boards->membersOf(work, channelId);
  });
  // Judging works on the boards, so it is made and seeded after them.
  judging_ = std::make_unique<JudgingRequests>(*store_, *accounts_, *boards_, *cloud_);
  judging_->addTo(app_->table());
  judging_->setPictureBase(cloud_->downloadUrl());
  if (options.demoWorld) judging_->seedOnce();
}

// The servers go before the books they read, and nothing that sends through the chat server on
// its own (a team's online-time tip falls due on a queue of its own) outlives it. The requests
// are reached only through the application server, which goes first, and the chat server, which
// goes before them: its work thread runs, after each round, what a sign-in sets going in them
// (the day's visit to the user's groups, the welcome, the day's news), and a round it had taken
// still runs to its end while it goes.
StandInServers::~StandInServers() {
  app_.reset();
  // Only the tips stop here. The object itself stays until the members go, because the team
  // creation and push requests were built on it; they are declared after it and so are destroyed
  // before it.
  if (teams_) teams_->stopTips();
  history_.reset();
  chat_.reset();
  groupRequests_.reset();
  groupBrowse_.reset();
  groupCreate_.reset();
  // Whatever is left goes in reverse order of declaration, which leaves the books and then the
  // store until last. A new member that uses the store must be declared below it.
  cloud_.reset();
}

}  // namespace serving
