#pragma once
// The stand-in servers together, on one state folder and its one store: the accounts, the kept
// messages, the groups, cloud storage, the chat server and the application server that names
// both. The zorvi-servers program runs one; the tests make their own on a temporary folder.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "base/Json.h"
#include "serving/StandInAppServer.h"

namespace serving {

class AccountBook;
class ChatHistoryService;
class CloudStorage;
class GroupBook;
class FeedRequests;
class FeedInteractionRequests;
class ProfileRequests;
class RelationRequests;
class GroupBrowseRequests;
class PayRequests;
class PaymentServices;
class SettingsRequests;
class GroupCreateRequests;
class ShareRequests;
class TopicRequests;
class GroupRequests;
class MessageKeeper;
class ServingStore;
class StandInChatServer;
class TeamRequests;
class ChannelRequests;
class DiscoverRequests;
class PublicAccountRequests;
class PublicAccountDirectoryRequests;
class BoardRequests;
class JudgingRequests;
class CharacterRankingRequests;
class CharacterRecordRequests;
class DiscoverSearchRequests;
class GameIntroPages;
class ChannelContentRequests;
class ChannelManageRequests;
class TeamCreateRequests;
class TeamPushRequests;

class StandInServers {
 public:
  struct Options {
    std::filesystem::path stateFolder = defaultStateFolder();
    // Holds accounts.json, games.json, settings.json and demo-world.json.
    std::filesystem::path resources = defaultResources();
    uint16_t appPort = 0;
    uint16_t chatPort = 0;
    uint16_t cloudPort = 0;
    // The chat server's history service (5380 for the desktop program).
    uint16_t historyPort = 0;
    // Makes the demo world on the folder's first start (tests of other things leave it out).
    bool demoWorld = true;
    // How long a team made or put back online stays online before its captain's tip (time of the
    // process clock).
    std::chrono::steady_clock::duration teamOnlineTime = std::chrono::seconds(180);
    StandInAppServer::SmsSink sms;
    // How many messages the chat server keeps for one user at most; 0 keeps the keeper's bound.
    int64_t maxKeptPerUser = 0;
    // Connections each server holds at once (0: its share of the process's descriptors), and the
    // time a new connection has to send its request or sign in before it is closed (0: each
    // server's own few seconds).
    size_t maxConnections = 0;
    std::chrono::milliseconds requestTime{0};
  };

  // $ZORVI_SERVERS_HOME, else $XDG_DATA_HOME/zorvi-servers, else ~/.local/share/zorvi-servers.
  static std::filesystem::path defaultStateFolder();
  // The "servers" folder of the program's resources.
  static std::filesystem::path defaultResources();
  // A JSON resource file; throws std::runtime_error when it is missing or not JSON.
  static base::Json loadResource(const std::filesystem::path& resources, const std::string& name);

  // Creates the state folder (0700) and its store, carrying over the JSON files of earlier
  // versions once; throws when it or a resource cannot be had, or a port taken.
  explicit StandInServers(Options options);
  ~StandInServers();
  StandInServers(const StandInServers&) = delete;
  StandInServers& operator=(const StandInServers&) = delete;

  ServingStore& store() { return *store_; }
  AccountBook& accounts() { return *accounts_; }
  MessageKeeper& keeper() { return *keeper_; }
  GroupBook& groups() { return *groups_; }
  CloudStorage& cloud() { return *cloud_; }
  StandInAppServer& app() { return *app_; }
  StandInChatServer& chat() { return *chat_; }
  ChatHistoryService& history() { return *history_; }
  TeamRequests& teams() { return *teams_; }
  ChannelRequests& channels() { return *channels_; }
  TeamPushRequests& teamPush() { return *teamPush_; }
  DiscoverRequests& discover() { return *discover_; }
  ChannelContentRequests& channelContent() { return *channelContent_; }
  PublicAccountRequests& publicAccounts() { return *publicAccounts_; }
  PublicAccountDirectoryRequests& publicDirectory() { return *publicDirectory_; }
  BoardRequests& boards() { return *boards_; }
  JudgingRequests& judging() { return *judging_; }
  const std::filesystem::path& stateFolder() const { return stateFolder_; }

 private:
  std::filesystem::path stateFolder_;
  std::unique_ptr<ServingStore> store_;
  std::unique_ptr<AccountBook> accounts_;
  std::unique_ptr<MessageKeeper> keeper_;
  std::unique_ptr<GroupBook> groups_;
  std::unique_ptr<CloudStorage> cloud_;
  std::unique_ptr<ProfileRequests> profile_;
  std::unique_ptr<FeedRequests> feed_;
  std::unique_ptr<FeedInteractionRequests> feedInteractions_;
  std::unique_ptr<ShareRequests> share_;
  std::unique_ptr<TopicRequests> topics_;
  std::unique_ptr<PaymentServices> payServices_;
  std::unique_ptr<PayRequests> pay_;
  std::unique_ptr<SettingsRequests> settings_;
  std::unique_ptr<StandInChatServer> chat_;
  std::unique_ptr<ChatHistoryService> history_;
  std::unique_ptr<StandInAppServer> app_;
  std::unique_ptr<GroupRequests> groupRequests_;
  std::unique_ptr<GroupBrowseRequests> groupBrowse_;
  std::unique_ptr<GroupCreateRequests> groupCreate_;
  std::unique_ptr<TeamRequests> teams_;
  std::unique_ptr<ChannelRequests> channels_;
  std::unique_ptr<ChannelContentRequests> channelContent_;
  std::unique_ptr<ChannelManageRequests> channelManage_;
  std::unique_ptr<TeamCreateRequests> teamCreate_;
  std::unique_ptr<RelationRequests> relations_;
  std::unique_ptr<TeamPushRequests> teamPush_;
  std::unique_ptr<DiscoverRequests> discover_;
  std::unique_ptr<PublicAccountRequests> publicAccounts_;
  std::unique_ptr<PublicAccountDirectoryRequests> publicDirectory_;
  std::unique_ptr<BoardRequests> boards_;
  std::unique_ptr<JudgingRequests> judging_;
  std::unique_ptr<CharacterRecordRequests> characterRecords_;
  std::unique_ptr<CharacterRankingRequests> characterRankings_;
  std::unique_ptr<DiscoverSearchRequests> discoverSearch_;
  std::unique_ptr<GameIntroPages> gameIntros_;
};

}  // namespace serving
