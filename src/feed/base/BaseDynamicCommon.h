#pragma once
// What every feed of posts shares, whether it is a screen (BaseDynamicController) or a view a
// screen hosts (BaseDynamicView): following a poster and greeting him, the user's own latest post,
// the comment and liker echoes shown before the server answers, and the height analysis that
// measures a row once and keeps the results in the row itself. The two feed kinds differ in a few
// points, given by their Differences; each step is virtual, so a replaced step is used by the
// others.
//
// The analysis measures with the platform's text layout only (no view or label), so a page can be
// measured on a background queue while the main queue shows the rows.

#include <memory>
#include <string>
#include <vector>

#include "base/Json.h"

class BaseDynamicCommon {
 public:
  virtual ~BaseDynamicCommon() = default;

  // ---- Height analysis: keys written into the row ----
  // The row, measured in place ("MessageTime" is refreshed on every call; the rest only when
  // the row is not yet "Analyzed" or reAnalyzer is set).
  virtual base::Json& contentAnalyzer(base::Json& row, bool reAnalyzer);
  virtual double analyImagesHeight(base::Json& row, bool reAnalyzer);
  virtual double analyZanHeight(base::Json& row);
  virtual double analyTotalCommentHeight(base::Json& row, bool reAnalyzer);
  virtual double analyCommentCellHeight(base::Json& comment);
  virtual double heightForEmojiText(const std::string& text);
  virtual std::vector<std::string> cureImage(const std::string& img);
  virtual std::string getCommentUserNickName(const base::Json& comment);
  virtual std::string getDestUserNickName(const base::Json& comment);

  // ---- Relations, greetings and the own latest post ----
  // Follows the user ("109"; "type" "1" from no relation, "2" from a follower), stores the new
  // relation, posts "reloadContent" and "friendState", and greets him when not greeted yet.
  virtual void AttentionUserInfo(const std::string& userId, const std::string& shipType);
  // Greets the user ("153") and records the greeting in "sayHello_tq_info_id".
  virtual void getSayHelloWithID(const std::string& userId);
  // Reloads the own latest post ("325") into the store (deleted when the list is empty).
  virtual void getMyDyListFromNet();
  // Completes the post with the own picture, nickname and id and stores it as the latest post.
  virtual void setLastDy(base::Json post);

  // ---- Echoes shown before the server answers ----
  // {"img": "", "nickname", "superstar": "0", "userid", "username": ""} of the signed-in user.
  base::Json createCommentUser();
  // A new comment of the user ("uuid" new, "id" empty, "commentCellHieght" 0); a reply also
  // carries "destUser" from commentOffLineDict.
  base::Json createCommentInfo(const std::string& comment, bool isReply);

  // The picture ids of a post's "img" text as the picture browser takes them.
  static std::vector<std::string> pictureIdsForBrowser(const std::string& pictures);

  // The users the signed-in user has greeted (a working copy of "sayHello_tq_info_id").
  base::Json tqSDArray = base::Json::array();
  // The comment the user is answering (its "id" and "commentUser" feed the reply echo).
  base::Json commentOffLineDict = base::Json::object();

  static constexpr const char* kGreetedKey = "sayHello_tq_info_id";
  static constexpr const char* kShipChangedKeyPrefix = "userShipTypeHaveChange_";
  static constexpr const char* kTextOnlyKey = "notImage";

 protected:
  struct Differences {
    // A row whose "user" has no "userid" is measured as text only.
    bool textOnlyWithoutAuthor = false;
    // Height limit of an ordinary post's text (0: none).
    double textHeightLimit = 0;
    // "#roleInfo" links are measured like "infoId" ones.
    bool roleInfoIsArticle = false;
    // Added to every measured comment line.
    double commentLineExtra = 0;
    // A follow with an empty user id sends nothing.
    bool followNeedsUserId = false;
  };

  explicit BaseDynamicCommon(Differences differences) : differences_(differences) {}

  // ---- What each feed kind does for the shared flows ----
  // The name the feed's requests are registered under (cancelled when the screen is left).
  virtual std::string feedRequestOwner() const = 0;
  // Keeps the feed alive while a request's answer is handled; empty once it is gone.
  virtual std::weak_ptr<void> feedLife() = 0;
  virtual void showFeedOverlay() = 0;
  virtual void hideFeedOverlay() = 0;
  virtual void showFeedError(const base::Json& failure) = 0;
  virtual void showFeedNotice(const std::string& text, int64_t imageType) = 0;
  virtual void detectFeedNetwork() = 0;

  const Differences& differences() const { return differences_; }

 private:
  Differences differences_;
};
