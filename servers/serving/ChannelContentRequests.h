#pragma once
// What a channel holds, in the stand-ins' store (tables "channel_contents", "channel_vote_options",
// "channel_votes", "channel_praises" and "channel_comments"): a channel's items page by page
// ("760"), one item ("764"), votes ("783", one a user), praise ("767"), deleting an item by its
// author, the channel's owner or the moderator ("768"), a channel's members by gender ("763"), and
// the comments of an item ("770", "766", "782"), and the pages of articles and pictures whose
// address is a path of their own ("/channel-pages/<id>"). Demo items of the demo channels are made
// once per state folder.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"

namespace serving {

class AccountBook;
class CloudStorage;
class ServingStore;
struct AppRequest;

class ChannelContentRequests {
 public:
  // Items of a page, comments of a page, members of a page.
  static constexpr int64_t kPageSize = 10;
  // The colours of the vote bars, one per option in turn.
  static constexpr const char* kOptionColors[] = {"#3c8dde", "#e8673c", "#4cae6a", "#9b59b6"};

  ChannelContentRequests(ServingStore& store, AccountBook& accounts);

  void addTo(RequestTable& table);
  // Where the pages are served ("http://127.0.0.1:<port>"): an item's "linkUrl" that is a path of
  // the pages gets it in front.
  void setPageBase(std::string base) { pageBase_ = std::move(base); }
  // Where the items' pictures are downloaded (the cloud's address), for the pages that show them.
  void setPictureBase(std::string base) { pictureBase_ = std::move(base); }
  static constexpr const char* kPagePath = "/channel-pages/";
  // The page of an item, for a path of the pages; nothing for any other path.
  std::optional<HttpAnswer> page(const HttpRequestRecord& record);
  // The demo items, votes and comments, unless the store has them already.
  void seedOnce(CloudStorage& cloud);

  struct NewItem {
    std::string id{};
    std::string channelId{};
    std::string owner{};
    std::string body{};
    std::string img{};
    int64_t width = 0;
    int64_t height = 0;
    // Vote items: the options' texts.
    std::vector<std::string> options{};
    // Articles and pictures: the page, title, summary and whether it is a video (with its length).
    std::string linkUrl{};
    std::string title{};
    std::string summary{};
    bool isVideo = false;
    int64_t videoLength = 0;
    // Milliseconds since 1970; 0 for now.
    int64_t createDate = 0;
  };
  // Adds an item after those added before it: it comes first in its channel's list.
  void addItem(const NewItem& item);
  void addComment(const std::string& contentId, const std::string& userId, const std::string& toUserId,
                  const std::string& body);

  // Told after another user commented ("comment"), praised ("praise") or voted ("vote") on an
  // item: the kind, the item, who acted and the comment's text or the option voted for.
  using Interaction = std::function<void(const std::string& kind, const std::string& contentId,
                                         const std::string& userId, const std::string& body)>;
  void setOnInteraction(Interaction hook) { onInteraction_ = std::move(hook); }
  // Told after a comment was deleted, by its author or the item's: the item, the comment's
  // author and its text.
  using CommentRemoval =
      std::function<void(const std::string& contentId, const std::string& author, const std::string& body)>;
  void setOnCommentRemoved(CommentRemoval hook) { onCommentRemoved_ = std::move(hook); }
  // The item as the lists carry it to the asker; null when there is none.
  base::Json itemOf(const std::string& contentId, const std::string& asker);

 private:
  base::Json contentList(const AppRequest& request, const std::string& userId);
  base::Json oneContent(const AppRequest& request, const std::string& userId);
  base::Json vote(const AppRequest& request, const std::string& userId);
  base::Json praise(const AppRequest& request, const std::string& userId);
  base::Json deleteContent(const AppRequest& request, const std::string& userId);
  base::Json members(const AppRequest& request, const std::string& userId);
  base::Json commentList(const AppRequest& request, const std::string& userId);
  base::Json addCommentRequest(const AppRequest& request, const std::string& userId);
  base::Json deleteComment(const AppRequest& request, const std::string& userId);

  // The options of a vote item with their results for the asker.
  base::Json optionsOf(const std::string& contentId, const std::string& asker);
  // The user as comments carry it.
  base::Json commentUser(const std::string& userId);
  // The line about the user's character of the game that the lists show under his name
  // ("realm-name" of his first character of that game), "" when he plays none.
  std::string roleInfoOf(const std::string& userId, const std::string& gameId);

  ServingStore& store_;
  AccountBook& accounts_;
  std::string pageBase_;
  std::string pictureBase_;
  Interaction onInteraction_;
  CommentRemoval onCommentRemoved_;
};

}  // namespace serving
