/*
 * Measures feed posts and writes the results into the post's own JSON, follows and greets users,
 * and builds the local records that stand in for a comment just sent. contentAnalyzer drives the
 * measuring: it adds up text, pictures, likes and comments, and the picture and comment steps
 * leave their heights in the row so that a later pass can reuse them unless reAnalyzer is set.
 * Where feeds differ, differences_ decides. Server replies check a weak life token before they
 * touch the object. Following a user loads the greeted list into tqSDArray, and the greeting then
 * extends and saves that same list.
 */
#include "feed/base/BaseDynamicCommon.h"

#include "app/GameCommon.h"
#include "base/NotificationCenter.h"
#include "base/UserDefaults.h"
#include "messages/emoji/WBStatusHelper.h"
#include "messages/views/UILabelPBEmojiLabel.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "store/DataStoreManager.h"
#include "ui/Font.h"
#include "ui/Screen.h"
#include "ui/TextLayout.h"

namespace {

using Json = base::Json;

// The dictionary under a key, or an empty one (missing, null, not a dictionary).
const Json& feedCommonDict(const Json& container, const char* key) {
  // Static because the function returns a reference: the empty fallback outlives the call, while a
  // found dictionary stays valid only as long as its container is unchanged.
  static const Json empty = Json::object();
  if (!container.is_object()) return empty;
  auto it = container.find(key);
  return it != container.end() && it->is_object() ? *it : empty;
}

// A flag kept in a row: a boolean, a number or a text read by its integer value.
bool feedCommonFlag(const Json& container, const char* key) {
  if (!container.is_object()) return false;
  auto it = container.find(key);
  if (it == container.end()) return false;
  if (it->is_boolean()) return it->get<bool>();
  return GameCommon::fieldNumber(container, key) != 0;
}

// Sums here are rounded to single precision after each step but kept as double, so 0.1 becomes
// 0.100000001490116. Dropping a rounding step can shift a height by a fraction of a point.
double feedCommonSingle(double value) { return static_cast<double>(static_cast<float>(value)); }

double feedCommonScreenWidth() { return ui::Screen::main().size().width; }

// The characters are removed, not replaced by a space: "a\nb" becomes "ab". It is used on names,
// so that a name cannot force extra lines into a measured comment.
std::string feedCommonWithoutLineBreaks(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') out.push_back(c);
  return out;
}

// The height of a post's text in the system font of 13 points, wrapped by words.
double feedCommonTextHeight(const std::string& text, double limit) {
  // On a screen 320 wide the text wraps at 240. A limit of 0 or less means the height is not
  // capped.
  const double width = feedCommonScreenWidth() - 80;
  const double height = limit > 0 ? limit : ui::TextLayout::kUnlimited;
  return ui::TextLayout::measure(text, ui::Font::systemFont(13), {width, height}).height;
}

// Kept at namespace scope because the notification is posted with its address.
const Json kFeedCommonReloadEverything = "0";

}  // namespace

// ---- Height analysis ----

Json& BaseDynamicCommon::contentAnalyzer(Json& row, bool reAnalyzer) {
  if (!row.is_object()) return row;
  auto created = row.find("createDate");
  const Json stamp = created != row.end() && !created->is_null() ? *created : Json("");
  // A post's time as every feed tells it.
  row["MessageTime"] = WBStatusHelper::stringWithPostTime(stamp.is_string() ? stamp.get<std::string>() : GameCommon::fieldText(row, "createDate"));
  // The time above is written before this exit, so a row measured earlier still gets a current
  // time while its heights stay as they are.
  if (feedCommonFlag(row, "Analyzed") && !reAnalyzer) return row;

  const std::string message = UILabelPBEmojiLabel::getStr(GameCommon::fieldText(row, "msg"));
  // With this setting a post without an author id counts as text alone: link, pictures, likes and
  // comments add nothing. A text height of 16 gives a title of 36 and a cell of 121.
  if (differences_.textOnlyWithoutAuthor &&
      GameCommon::isEmtity(GameCommon::fieldText(feedCommonDict(row, "user"), "userid"))) {
    const double h = feedCommonTextHeight(message, 0);
    row["titleLabelHieght"] = h + 20;
    row["cellHieght"] = feedCommonSingle(h + 55 + 50);
    row["Analyzed"] = true;
    return row;
  }

  // Three cases follow. Without a link the text may be capped and pictures are added; an article
  // link takes the full text plus 35 and 55, without pictures; another link takes a fixed 85 and
  // leaves titleLabelHieght untouched.
  const std::string link = GameCommon::fieldText(row, "urlLink");
  double text = 0;
  if (GameCommon::isEmtity(link)) {
    const double h = feedCommonTextHeight(message, differences_.textHeightLimit);
    row["titleLabelHieght"] = h + 20;
    text = feedCommonSingle(feedCommonSingle(h + 55) + analyImagesHeight(row, reAnalyzer));
  } else if (link.find("infoId") != std::string::npos ||
             (differences_.roleInfoIsArticle && link.find("#roleInfo") != std::string::npos)) {
    const double h = feedCommonTextHeight(message, 0);
    row["titleLabelHieght"] = h;
    text = feedCommonSingle(feedCommonSingle(h + 35) + 55);
  } else {
    text = 85;
  }

  // Example without a link: text of 32 and no pictures give 87 above and 137 here. A line of likes
  // makes it 167, and a commentNum of 8 adds 20 more on top of the comments' own height.
  double height = feedCommonSingle(text + 50);
  height = feedCommonSingle(height + analyZanHeight(row));
  height = feedCommonSingle(height + analyTotalCommentHeight(row, reAnalyzer));
  // From 8 comments on the cell shows a line that leads to all of them.
  if (GameCommon::fieldNumber(row, "commentNum") > 7) height = feedCommonSingle(height + 20);
  row["cellHieght"] = height;
  // From now on a plain call stops after the time. Whoever changes the text, pictures, likes or
  // comments must pass reAnalyzer; clearing this flag alone would still reuse imgHieght and
  // commentListHieght.
  row["Analyzed"] = true;
  return row;
}

double BaseDynamicCommon::analyImagesHeight(Json& row, bool reAnalyzer) {
  if (!reAnalyzer && row.contains("imgHieght")) return GameCommon::fieldNumber(row, "imgHieght");
  const std::string img = GameCommon::fieldText(row, "img");
  if (GameCommon::isEmtity(img)) {
    row["imgHieght"] = 0;
    row["imgWidth"] = 0;
    return 0;
  }
  // In text-only mode a small fixed area replaces the pictures whatever their number, and imgArray
  // is not written.
  if (base::UserDefaults::standard().boolForKey(kTextOnlyKey)) {
    row["imgHieght"] = 16;
    row["imgWidth"] = 20.5;
    return 16;
  }
  const std::vector<std::string> pictures = cureImage(img);
  Json list = Json::array();
  for (const auto& id : pictures) list.push_back(id);
  row["imgArray"] = list;
  const int64_t count = static_cast<int64_t>(pictures.size());
  // Reached when the text is a single blank, which cureImage drops as its last piece.
  if (count == 0) {
    row["imgHieght"] = 0;
    row["imgWidth"] = 0;
    return 0;
  }
  const double width = feedCommonScreenWidth();
  // Counts the rows before the last one, which is also the number of 1 point gaps between rows. At
  // a width of 320 a side is about 82.67, so 4 pictures give rows = 1 and a height of 1 + 2 *
  // 82.67, about 166.33.
  const int64_t rows = (count - 1) / 3;
  const double side = feedCommonSingle((width - 70 - 2) / 3);
  const double height = feedCommonSingle(rows + (rows + 1) * side);
  row["imgHieght"] = height;
  // Three or more pictures fill the whole width; fewer take just their sides and gaps, so 2
  // pictures at a width of 320 need about 166.33.
  if (count >= 3)
    row["imgWidth"] = width - 70;
  else
    row["imgWidth"] = feedCommonSingle((count - 1) + count * side);
  return height;
}

std::vector<std::string> BaseDynamicCommon::cureImage(const std::string& img) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (true) {
    const size_t comma = img.find(',', start);
    pieces.push_back(img.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // Drops one blank piece at the end, so "a,b," gives a and b. Blank pieces elsewhere stay and
  // count as pictures in the height.
  if (!pieces.empty() && (pieces.back().empty() || pieces.back() == " ")) pieces.pop_back();
  return pieces;
}

// The likes take one line of 30 however many there are, and both a nonzero zanNum and a filled
// zanList are needed for it. Nothing is reused here: each full pass measures again.
double BaseDynamicCommon::analyZanHeight(Json& row) {
  if (static_cast<int64_t>(GameCommon::fieldNumber(row, "zanNum")) == 0) return 0;
  auto likers = row.find("zanList");
  if (likers == row.end() || !likers->is_array() || likers->empty()) return 0;
  // A reference into the row, so the width stored below lands in the post itself.
  Json& first = likers->front();
  if (first.is_object()) {
    std::string name = GameCommon::fieldText(first, "alias");
    if (GameCommon::isEmtity(name)) name = GameCommon::fieldText(first, "nickname");
    const ui::Size size = ui::TextLayout::measure(name, ui::Font::systemFont(12),
                                                  {ui::TextLayout::kUnlimited, 30});
    first["zanUserNickNameW"] = feedCommonSingle(size.width);
  }
  return 30;
}

double BaseDynamicCommon::analyTotalCommentHeight(Json& row, bool reAnalyzer) {
  // The stored sum is returned without looking at the list, so a comment added or removed since
  // then counts only with reAnalyzer.
  if (!reAnalyzer && row.contains("commentListHieght"))
    return GameCommon::fieldNumber(row, "commentListHieght");
  double sum = 0;
  auto list = row.find("commentList");
  if (list != row.end() && list->is_array()) {
    for (size_t i = 0; i < list->size(); ++i) {
      Json& comment = (*list)[i];
      if (!comment.is_object()) continue;
      double line = 0;
      // A record from createCommentInfo already carries a commentCellHieght of 0, so without
      // reAnalyzer it would add no height.
      if (reAnalyzer || !comment.contains("commentCellHieght")) {
        line = feedCommonSingle(analyCommentCellHeight(comment) + differences_.commentLineExtra);
        // Must come after the measuring call, which stores the height without commentLineExtra
        // under the same key; this overwrites it with the full line height.
        comment["commentCellHieght"] = line;
      } else {
        line = GameCommon::fieldNumber(comment, "commentCellHieght");
      }
      sum = feedCommonSingle(sum + line);
    }
  }
  row["commentListHieght"] = sum;
  return sum;
}

double BaseDynamicCommon::analyCommentCellHeight(Json& comment) {
  const std::string author = feedCommonWithoutLineBreaks(getCommentUserNickName(comment));
  const std::string text = GameCommon::fieldText(comment, "comment");
  std::string line;
  // The mere presence of destUser makes the comment a reply, shown as "A 回复 B: text" instead of
  // "A: text". Only the names lose their line breaks; those in the comment's text still count
  // towards the height.
  if (comment.is_object() && comment.contains("destUser")) {
    const std::string dest = feedCommonWithoutLineBreaks(getDestUserNickName(comment));
    line = author + " 回复 " + dest + ": " + text;
  } else {
    line = author + ": " + text;
  }
  const std::string shown = UILabelPBEmojiLabel::getStr(line);
  const double height = feedCommonSingle(heightForEmojiText(shown));
  if (comment.is_object()) {
    comment["commentStr"] = shown;
    comment["commentCellHieght"] = height;
  }
  return height;
}

double BaseDynamicCommon::heightForEmojiText(const std::string& text) {
  // What the comment label (system font 12, any number of lines) prefers at the text width.
  const double width = feedCommonScreenWidth() - 80;
  return ui::TextLayout::measure(text, ui::Font::systemFont(12), {width, ui::TextLayout::kUnlimited})
             .height +
         5;
}

// An alias wins over the nickname. A missing commentUser is read as an empty dictionary, so no
// check is needed by the caller.
std::string BaseDynamicCommon::getCommentUserNickName(const Json& comment) {
  const Json& user = feedCommonDict(comment, "commentUser");
  std::string name = GameCommon::fieldText(user, "alias");
  return GameCommon::isEmtity(name) ? GameCommon::fieldText(user, "nickname") : name;
}

std::string BaseDynamicCommon::getDestUserNickName(const Json& comment) {
  const Json& user = feedCommonDict(comment, "destUser");
  std::string name = GameCommon::fieldText(user, "alias");
  return GameCommon::isEmtity(name) ? GameCommon::fieldText(user, "nickname") : name;
}

// ---- Relations, greetings and the own latest post ----

void BaseDynamicCommon::AttentionUserInfo(const std::string& userId, const std::string& shipType) {
  if (differences_.followNeedsUserId && GameCommon::isEmtity(userId)) return;
  // The type is sent for the relations "unkown" and "3" alone; with another value the request goes
  // out without it.
  Json params{{"frienduserid", userId}};
  // No relation asks to follow; a follower is befriended.
  if (shipType == "unkown")
    params["type"] = "1";
  else if (shipType == "3")
    params["type"] = "2";
  showFeedOverlay();
  // The reply may arrive after this object is gone. The handlers capture a bare this, so they must
  // lock the token before using it.
  std::weak_ptr<void> life = feedLife();
  RequestForResultManager::singleton().requestResult(
      params, nullptr, "109",
      [this, life, userId](const io::HttpOperationRef&, const Json& entity) {
        auto alive = life.lock();
        if (!alive) return;
        hideFeedOverlay();
        auto& defaults = base::UserDefaults::standard();
        defaults.setBool(kShipChangedKeyPrefix + GameCommon::myUserId(), true);
        if (entity.is_object()) {
          const std::string relation = GameCommon::fieldText(entity, "shiptype");
          // This callback captures copies of the two texts and not this, so it needs no life
          // check. The notifications go out from here, once the store has called back.
          DataStoreManager::changshiptypeWithUserId(userId, relation, [userId, relation](bool, std::string) {
            auto& center = base::NotificationCenter::defaultCenter();
            center.post("reloadContent", &kFeedCommonReloadEverything);
            center.post("friendState", nullptr, Json{{"userid", userId}, {"shiptype", relation}});
          });
        }
        // Reload the saved list before greeting: getSayHelloWithID appends to tqSDArray and saves
        // the whole of it, so a stale array would overwrite ids stored meanwhile.
        tqSDArray = Json::array();
        if (auto stored = defaults.arrayForKey(kGreetedKey); stored && stored->is_array()) tqSDArray = *stored;
        bool greeted = false;
        for (const auto& id : tqSDArray)
          if (GameCommon::getNewStringWithId(id).value_or("") == userId) greeted = true;
        if (!greeted) getSayHelloWithID(userId);
        showFeedNotice("添加成功", 0);
      },
      [this, life](const io::HttpOperationRef&, const Json& failure) {
        auto alive = life.lock();
        if (!alive) return;
        hideFeedOverlay();
        showFeedError(failure);
      },
      feedRequestOwner());
}

void BaseDynamicCommon::getSayHelloWithID(const std::string& userId) {
  detectFeedNetwork();
  std::weak_ptr<void> life = feedLife();
  RequestForResultManager::singleton().requestResult(
      Json{{"touserid", userId}}, nullptr, "153",
      [this, life, userId](const io::HttpOperationRef&, const Json&) {
        auto alive = life.lock();
        if (!alive) return;
        // The id is recorded after the server accepts the greeting. A failure leaves the list as
        // it was, so the next follow of this user tries again.
        tqSDArray.push_back(userId);
        DataStoreManager::storeThumbMsgUser(userId, "1");
        auto& defaults = base::UserDefaults::standard();
        defaults.removeObjectForKey(kGreetedKey);
        defaults.setObject(kGreetedKey, tqSDArray);
      },
      [](const io::HttpOperationRef&, const Json&) {}, feedRequestOwner());
}

void BaseDynamicCommon::getMyDyListFromNet() {
  std::weak_ptr<void> life = feedLife();
  RequestForResultManager::singleton().requestResult(
      Json{{"userid", GameCommon::myUserId()}, {"maxSize", "20"}}, nullptr, "325",
      [this, life](const io::HttpOperationRef&, const Json& entity) {
        auto alive = life.lock();
        if (!alive || !entity.is_object()) return;
        auto list = entity.find("dynamicMsgList");
        // The first post of the list becomes the stored latest one, and an empty or missing list
        // deletes it. A failed request or a reply that is not a dictionary leaves the store alone.
        if (list != entity.end() && list->is_array() && !list->empty())
          setLastDy(list->front());
        else
          DataStoreManager::deleteDSlatestDynamic(GameCommon::myUserId());
      },
      [](const io::HttpOperationRef&, const Json&) {}, feedRequestOwner());
}

// Takes the post by value, so the user's picture, name and id are put on a copy and the server's
// reply stays unchanged.
void BaseDynamicCommon::setLastDy(Json post) {
  if (!post.is_object()) return;
  const std::string me = GameCommon::myUserId();
  const Json record = UserManager::singleton().getUser(me);
  post["userimg"] = GameCommon::fieldText(record, "img");
  post["nickname"] = GameCommon::fieldText(record, "nickname");
  post["userid"] = me;
  DataStoreManager::saveDSlatestDynamic(post);
}

// ---- Echoes ----

Json BaseDynamicCommon::createCommentUser() {
  const std::string me = GameCommon::myUserId();
  const Json record = UserManager::singleton().getUser(me);
  return Json{{"img", ""},
              {"nickname", GameCommon::fieldText(record, "nickname")},
              {"superstar", "0"},
              {"userid", me},
              {"username", ""}};
}

// The id is empty, so the uuid is what tells this record apart, and the height of 0 is a
// placeholder until the comment is measured.
Json BaseDynamicCommon::createCommentInfo(const std::string& comment, bool isReply) {
  const std::string uuid = GameCommon::shareGameCommon().uuid();
  Json info{{"comment", comment},
            {"commentUser", createCommentUser()},
            {"uuid", uuid},
            {"id", ""},
            {"commentCellHieght", 0}};
  // For a reply commentOffLineDict must already hold the answered comment. In destUser, id is that
  // comment's id while userid is its author's. No alias is copied, so the measured line shows the
  // nickname.
  if (isReply) {
    const Json& answered = feedCommonDict(commentOffLineDict, "commentUser");
    info["destUser"] = Json{{"id", GameCommon::fieldText(commentOffLineDict, "id")},
                            {"nickname", GameCommon::fieldText(answered, "nickname")},
                            {"userid", GameCommon::fieldText(answered, "userid")}};
  }
  return info;
}

std::vector<std::string> BaseDynamicCommon::pictureIdsForBrowser(const std::string& pictures) {
  std::vector<std::string> ids;
  if (pictures.empty() || pictures == " ") return ids;
  std::string text = pictures;
  // The trailing comma goes before the split, so "a,b," gives a and b. Unlike cureImage, a last
  // piece of one blank is kept.
  if (text.back() == ',') text.pop_back();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    ids.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return ids;
}
