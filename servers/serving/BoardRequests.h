#pragma once
// The MoGirl board and the gag wall of the application stand-in, in the stand-ins' store:
// the board's photos of a game page by page with the asker's likes ("380"), liking and unliking
// a photo ("381", a toggle), each photo's post with its likes and comments (the posts' requests
// for "mgirl" and the photo's id), posting one ("382", female posters of level 3 and above
// only); the gag wall's posts twenty at a time before a "judgeId" with the asker's likes and the
// comments ("412"), deleting one's own post ("413"), liking ("406", a toggle), commenting and
// replying ("408"), a post's comments page by page ("411") and the asker's judging number
// ("400"). Demo photos of the female demo users and demo posts of the gag wall are made once per
// state folder, and the gag wall's channel "-3" and a board channel of type 5 are added, each
// with an icon drawn here.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/Json.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/RequestTable.h"
#include "serving/ServingStore.h"

namespace serving {

class AccountBook;
class ChannelRequests;
class CloudStorage;

class BoardRequests {
 public:
  BoardRequests(ServingStore& store, AccountBook& accounts, CloudStorage& cloud);

  void addTo(RequestTable& table);
  // The stand-in's own pages: the day's board "/magicgirls/allpics.html" (its photos open their
  // posts, a first visit of a woman gets the flip card, a link closes the page) and the evidence
  // page of a gag-wall post "/rolesdetailx/xdefault_<game>in.html".
  std::optional<HttpAnswer> page(const HttpRequestRecord& record);
  void setPictureBase(std::string base) { pictureBase_ = std::move(base); }
  // The demo photos (pictures from the folder of demo photos) and the two channels, once.
  void seedOnce(ChannelRequests& channels, const std::filesystem::path& photoFolder);

  // Adds a gag-wall post of the poster about the target (a user id, or "" and a character);
  // its id. A judgement of a teammate profile carries the profile's id and its picture keys.
  int64_t addGagPost(const std::string& poster, bool anonymous, const base::Json& target, const std::string& msg,
                     const std::string& gameId, const std::string& gid, int64_t ptmId = 0,
                     const std::string& img = "");
  // The post as the asker sees it; null when there is none.
  base::Json gagPost(int64_t postId, const std::string& asker);
  // A user as the gag wall names him: {"userid", "nickname", "userImg", "gender"}.
  base::Json gagUser(const std::string& userId);
  // Adds a comment of the user to the post (a reply when destCommentId is not empty); its id.
  int64_t addGagComment(int64_t postId, const std::string& userId, const std::string& destCommentId,
                        const std::string& content);

  // The members of the gag wall (everyone who posted on it) and of a board channel (everyone
  // who posted a photo of its game); none for another channel.
  std::vector<std::string> membersOf(ServingStore::Work& work, const std::string& channelId) const;

  // A photo's post, as the posts' requests name it ("mgirl" and the photo's id); its photo id, or
  // nothing for any other post.
  static std::optional<int64_t> boardPostId(const std::string& messageId);
  // A tapped photo opens its post: the posts' requests for a photo's post are answered here (the
  // post "187", its like "185" which is the photo's like, its comments "186", "328" and "195",
  // its likers "329", its delete "193"); every other post goes on to the handler the table had
  // for the code. `relation` tells the asker's relation to the poster ("unkown" for none);
  // `shownTitle` puts into a record the title a user shows everywhere ("titleName" and
  // "rarenum"), which the post names under the poster as the posts of the circle do.
  using Relation = std::function<std::string(const std::string& asker, const std::string& userId)>;
  using ShownTitle = std::function<void(base::Json& record, const std::string& userId, const base::Json& user)>;
  void answerPhotoPosts(RequestTable& table, Relation relation, ShownTitle shownTitle = {});
  // The asker's relation to the user as the posts name it ("1", "2", "3", "unkown" for none).
  std::string relationOf(const std::string& asker, const std::string& userId) const;

  // Adds a photo of the poster for the game; its id.
  std::string addPhoto(const std::string& gameId, const std::string& userId, const std::string& msg,
                       const std::string& img, int64_t width, int64_t height);

 private:
  base::Json photoList(const AppRequest& request, const std::string& userId);
  base::Json likePhoto(const AppRequest& request, const std::string& userId);
  base::Json postPhoto(const AppRequest& request, const std::string& userId);
  base::Json gagPosts(const AppRequest& request, const std::string& userId);
  base::Json deleteGagPost(const AppRequest& request, const std::string& userId);
  base::Json likeGagPost(const AppRequest& request, const std::string& userId);
  base::Json commentGagPost(const AppRequest& request, const std::string& userId);
  base::Json judgingNumber(const AppRequest& request, const std::string& userId);
  base::Json gagCommentPage(const AppRequest& request, const std::string& userId);
  // Comment rows (id, user, replied comment, content, created) as the wall shows them.
  base::Json gagComments(const std::vector<ServingStore::Row>& comments);

  void seedGagWallOnce();
  void seedBoardChannelsOnce(ChannelRequests& channels);
  // The requests on a photo's post (photoId from boardPostId).
  base::Json photoPost(int64_t photoId, const std::string& asker);
  base::Json likePhotoPost(int64_t photoId, const std::string& asker);
  // The post's delete: by its poster or the moderator only, with its likes and comments.
  base::Json deletePhotoPost(int64_t photoId, const std::string& asker);
  base::Json commentPhotoPost(int64_t photoId, const AppRequest& request, const std::string& asker);
  base::Json photoPostComments(int64_t photoId, const AppRequest& request);
  base::Json photoPostLikers(int64_t photoId, const AppRequest& request);
  // Deletes the board comment of that id (by its writer or the photo's poster); nothing when the
  // id is no board comment's.
  std::optional<base::Json> deletePhotoComment(const std::string& commentId, const std::string& asker);
  // A user as the posts name him: {"userid", "nickname", "img", "alias", "gender", "superstar"}.
  base::Json postUser(const std::string& userId);
  // The photo as the wall shows it to the asker; null when there is none.
  base::Json photoItem(const std::string& photoId, const std::string& asker);
  // Likes the photo for the user, or takes his like back, keeping when a like was given; whether
  // he likes it now.
  static bool togglePhotoLike(ServingStore::Work& work, const std::string& photoId, const std::string& userId);

  ServingStore& store_;
  AccountBook& accounts_;
  CloudStorage& cloud_;
  std::string pictureBase_;
  Relation relation_;
  ShownTitle shownTitle_;
};

}  // namespace serving
