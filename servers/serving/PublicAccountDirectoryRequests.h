#pragma once
// A game's public accounts as a whole, on the tables of PublicAccountRequests: the directory of a
// game ("355": its ranking or, for game "2", three recommended accounts, and its hot articles),
// the latest articles after one ("363"), the ranking by the subscriptions of the last seven days
// ("358"), the accounts of a game with the asker's subscriptions ("371") and the whole set of them
// he chooses ("372"), and the playable address of a content item's video ("900", a short clip
// made here and kept in the cloud). More demo accounts, articles and subscriptions are made once
// per state folder.

#include <cstdint>
#include <string>

#include "base/Json.h"
#include "serving/RequestTable.h"

namespace serving {

class CloudStorage;
class ServingStore;
struct AppRequest;

class PublicAccountDirectoryRequests {
 public:
  static constexpr const char* kClipKey = "demo/clip.avi";
  // The length of that clip, whole seconds.
  static constexpr int64_t kClipSeconds = 3;
  static constexpr int64_t kHotArticles = 3;
  static constexpr int64_t kRankedInDirectory = 5;

  explicit PublicAccountDirectoryRequests(ServingStore& store);

  void addTo(RequestTable& table);
  // The cloud's download address, ending in "/".
  void setClipBase(std::string base) { clipBase_ = std::move(base); }
  void seedOnce(CloudStorage& cloud);
  // Counts a subscription for the ranking.
  void noteSubscription(const std::string& userId, const std::string& accountId);
  // An uncompressed video of a few seconds: a bar sweeping over a coloured ground.
  static std::string drawnClip();

 private:
  base::Json directory(const AppRequest& request, const std::string& me);
  base::Json latest(const AppRequest& request, const std::string& me);
  base::Json ranking(const AppRequest& request, const std::string& me);
  base::Json gameAccounts(const AppRequest& request, const std::string& me);
  base::Json choose(const AppRequest& request, const std::string& me);
  base::Json clip(const AppRequest& request, const std::string& me);

  base::Json ranked(const std::string& gameId, int64_t first, int64_t size);
  // Articles of the game's accounts, newest first, after the article `after` when given.
  base::Json articles(const std::string& gameId, const std::string& me, const std::string& after, int64_t size);

  ServingStore& store_;
  std::string clipBase_;
};

}  // namespace serving
