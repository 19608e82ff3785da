#pragma once
// The shared utilities every part of the app calls: the common request fields, the emptiness test
// and field-read rule, per-user storage, the local sign-out, time and distance texts, unread
// totals, game icons and colours, the emoji table and a few builders of labels and images.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Json.h"

namespace ui {
struct Color;
struct Rect;
struct Size;
class Font;
class Image;
class Label;
class TableView;
enum class TextAlignment;
}  // namespace ui

class GameCommon {
 public:
  // The shared instance, created on first use; it loads the emoji table once.
  static GameCommon& shareGameCommon();

  GameCommon(const GameCommon&) = delete;
  GameCommon& operator=(const GameCommon&) = delete;

  // ---- Instance: ids, request fields, text measures ----

  // A fresh random id: 32 uppercase hexadecimal digits, no dashes.
  std::string uuid() const;
  // The device fields of every application-server request (a new dictionary on every call).
  base::Json getNetCommomDic() const;
  // The length in double-width characters: UTF-16 units above 127 count 2, others 1; the sum is
  // halved, an odd sum rounded up.
  int64_t unicodeLengthOfString(std::string_view text) const;
  bool isValidateEmail(std::string_view text) const;

  // The push device token as hexadecimal text; empty while none is known. Written on the main
  // thread, read from any.
  std::string deviceToken() const;
  void setDeviceToken(std::string token);

  // The emoji table as loaded: a list of {"emoji", "thekey"} dictionaries, or null when the
  // resource is missing. Never changes after loading.
  const base::Json& emoji_array() const { return emoji_array_; }
  // Emoji code ("thekey") → emoji text ("emoji"); a later entry with the same code wins.
  const base::Json& emoji_dict() const { return emoji_dict_; }

  // ---- Current time ----

  // Whole milliseconds since 1970 as decimal text, and as a number.
  static std::string getCurrentTime();
  static int64_t getCurrentTimeMs();

  // ---- Value tests and conversions ----

  // Emptiness test: null (nil / null object), "", exactly " ", "null" are empty; everything else
  // (numbers, "  ", "\n", "NULL", "<null>") is not.
  static bool isEmtity(const base::Json& value);
  static bool isEmtity(std::string_view text);
  static bool isEmtity(const std::string& text);
  static bool isEmtity(const char* text);  // nullptr is empty

  // Text form of a value with leading/trailing white space and line breaks removed; null gives
  // nullopt (nil). Integers → decimal text; floating numbers → shortest text that round-trips
  // ("1.5", whole ones "2"); booleans "1"/"0"; objects/arrays → their JSON text.
  static std::optional<std::string> getNewStringWithId(const base::Json& value);
  static std::string getNewStringWithId(std::string_view text);
  static std::string getNewStringWithId(const std::string& text);
  static std::string getNewStringWithId(const char* text);  // nullptr gives ""

  // The field-read rule: the container's value under key when the container is an object holding
  // the key with a non-null value, else "", passed through getNewStringWithId.
  static std::string fieldText(const base::Json& container, std::string_view key);
  // The same read as a number: a number as it is, a text by its leading number, else 0.
  static double fieldNumber(const base::Json& container, std::string_view key);

  // Whether the date (seconds since 1970) falls on today's calendar day; nullopt (nil) is not.
  static bool isCurrentDay(std::optional<double> date);
  // Percent-escapes the UTF-8 bytes; only letters, digits and "-._~" stay as they are.
  static std::string encodeToPercentEscapeString(std::string_view text);
  // The text split at each comma; nullopt when the text is empty by isEmtity.
  static std::optional<std::vector<std::string>> getGameids(std::string_view text);
  // The first of comma-separated picture ids ("" for "" or " ").
  static std::string getHeardImgId(std::string_view imageIds);
  // The elements' text forms joined by commas; "" unless the value is a non-empty list.
  static std::string getImageIdsStr(const base::Json& list);
  // The chat domain with every "@" replaced by "@group.".
  static std::string getGroupDomain(std::string_view domain);

  // ---- Per-user storage, permission and level tests, sign-out ----

  // Stores the object under "<key>_<MyUserId>" ("(null)" when no user id is stored). A null
  // object stores nothing. Dictionaries, lists, texts and numbers come back exactly.
  static void saveDefaultsInfo(const base::Json& object, const std::string& key);
  // The stored object, or null when nothing readable is stored.
  static base::Json getDefaultsInfo(const std::string& key);
  static void removeDefaultsInfo(const std::string& key);
  // The user-defaults key of a logical key for the stored user.
  static std::string perUserKey(const std::string& key);
  // A text kept in the user defaults, "" when none is kept under the key.
  static std::string defaultsText(const std::string& key);
  // The signed-in user's id ("MyUserId"), "" when nobody is signed in.
  static std::string myUserId();
  // The logical key of the selected character: "selectCharacterInfosssMM_" and the stored user
  // id, "(null)" when none is stored, as perUserKey spells a missing user.
  static std::string selectedCharacterKey();

  static bool isAllowedNotification();
  // Whether the signed-in user's stored level is below the threshold (no record reads as 0).
  static bool userleveSmaller(int64_t threshold);
  // The local sign-out: drops the session keys and the cached pages' flags and disconnects chat.
  static void loginOut();

  // ---- Unread totals ----

  // The total of the messages tab badge over conversation rows.
  static int64_t getNoreadMsgCount(const base::Json& conversations);
  // The total of the chat screen's back button (group rows never take the team-notice count).
  static int64_t getNoreadMsgCount2(const base::Json& conversations);
  // One conversation row's share of the messages tab badge, from its fields (`payload` as the
  // row holds it): what getNoreadMsgCount adds for the row.
  static int64_t noreadMsgCountOfRow(const std::string& msgType, const std::string& groupId,
                                     const std::string& unRead, const base::Json& payload);

  // ---- Time and distance texts ----

  // Relative time of a moment given in milliseconds since 1970: "刚刚", "5分钟前", "3小时前",
  // "昨天", "前天", "5天前", "1周前", "30天前".
  static std::string getShowTime(double millisecondsSince1970);
  // A distance in metres (number or text) as "1.50km"; "隐身" for negative or exactly 9999 km.
  static std::string getInstance(const base::Json& metres);
  // "<distance> | <last active>", or "隐身" when the distance is empty.
  static std::string getTimeAndDistWithTime(const base::Json& time, const base::Json& distance);

  // ---- Games, pinyin, emoji ----

  static std::string putoutgameIconWithGameId(const std::string& gameId);
  static std::string putoutgameColorWithGameId(const std::string& gameId);
  // Latin letters for Chinese text (tone marks dropped), with every space removed.
  static std::string convertChineseToPinYin(std::string_view text);
  // Whether any character of the text counts as an emoji for the text inputs.
  static bool stringContainsEmoji(std::string_view text);

  // ---- Colours ----

  // "#RRGGBB", "0XRRGGBB" or "RRGGBB" (case and surrounding white space do not matter) as a
  // colour; grey when the text is not six hexadecimal digits after its prefix. A pair that does
  // not start with hexadecimal digits reads 0.
  static ui::Color colorWithHexString(std::string_view text, double alpha);
  static ui::Color colorWithHexString(std::string_view text);
  // The colour of an achievement level 1-6; the default theme colour for any other level.
  static ui::Color getAchievementColorWithLevel(uint64_t level, double alpha);
  static ui::Color getAchievementColorWithLevel(uint64_t level);
  // The game's theme colour from the games catalogue; the default theme colour when the game id
  // is empty or the game has no colour.
  static ui::Color getGameTheamColor(const std::string& gameId, double alpha);
  static ui::Color setTopViewRandomColor(const std::string& gameId, double alpha);
  static ui::Color setTopViewRandomColor(const std::string& gameId);
  // The theme colour of the game of the signed-in user's selected character.
  static ui::Color getColor(double alpha);
  static ui::Color getThemeColor();

  // ---- Builders (main thread) ----

  static std::shared_ptr<ui::Label> buildLabelinitWithFrame(const ui::Rect& frame, const ui::Font& font,
                                                            const ui::Color& textColor,
                                                            const ui::Color& backgroundColor,
                                                            ui::TextAlignment textAlignment);
  // An image of a size in points filled with the colour, at the screen's scale, not opaque.
  static std::shared_ptr<ui::Image> imageWithColor(const ui::Color& color, ui::Size size);
  // The placeholder head and the gender mark: the man's (boy's) for an empty gender or "0", else
  // the woman's (girl's). Shared through the image cache.
  static std::shared_ptr<ui::Image> headPlaceholderImage(const std::string& gender);
  static std::shared_ptr<ui::Image> genderImage(const std::string& gender);
  // An empty, clear footer view, so that no separator lines are drawn under the last row.
  static void setExtraCellLineHidden(ui::TableView& tableView);

 private:
  GameCommon();
  void loadEmojiTable();

  mutable std::mutex deviceTokenMutex_;
  std::string deviceToken_;
  base::Json emoji_array_;                        // null until a table is read
  base::Json emoji_dict_ = base::Json::object();
};
