#include "app/GameCommon.h"

#include <charconv>
#include <cmath>
#include <iterator>
#include <regex>

#include <fmt/format.h>

#include "app/DateTimeManager.h"
#include "app/GameCommonServices.h"
#include "app/GameListManager.h"
#include "app/GroupMsgSettingStore.h"
#include "app/MsgTypeManager.h"
#include "app/TempData.h"
#include "app/UIImageColor.h"
#include "base/Clock.h"
#include "base/Date.h"
#include "base/Folders.h"
#include "base/NumberText.h"
#include "base/PercentEscape.h"
#include "base/PropertyList.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "base/Uuid.h"
#include "device/DeviceInfo.h"
#include "app/MImageCache.h"
#include "ui/Color.h"
#include "ui/Font.h"
#include "ui/Label.h"
#include "ui/TableView.h"

namespace {

// The entry name of the one object a per-user storage block holds.
constexpr const char* kStoredObjectEntry = "getDatat";

bool isEmptyText(std::string_view text) { return text.empty() || text == " " || text == "null"; }

// A value's text form before trimming (what "%@" writes for it).
std::string describe(const base::Json& value) {
  switch (value.type()) {
    case base::Json::value_t::null:
      return "<null>";
    case base::Json::value_t::string:
      return value.get_ref<const std::string&>();
    case base::Json::value_t::boolean:
      return value.get<bool>() ? "1" : "0";
    case base::Json::value_t::number_integer:
      return std::to_string(value.get<int64_t>());
    case base::Json::value_t::number_unsigned:
      return std::to_string(value.get<uint64_t>());
    case base::Json::value_t::number_float:
      return base::describeNumber(value.get<double>());
    default:
      return base::toJsonText(value);
  }
}

// The value under key when the container is an object holding it non-null, else "" (the
// field-read rule without the final conversion).
base::Json fieldValue(const base::Json& container, std::string_view key) {
  if (!container.is_object()) return "";
  auto it = container.find(key);
  if (it == container.end() || it->is_null()) return "";
  return *it;
}

// Whole units of a count, written as "%f" with the decimal point and six decimals cut off.
std::string wholeUnitsText(double value) {
  std::string text = base::formatFixed6(value);
  return text.size() > 7 ? text.substr(0, text.size() - 7) : std::string();
}

// The theme colour of a game without one, and of achievement levels outside the table.
constexpr uint32_t kDefaultThemeColor = 0x24272E;

// A pair of the colour text read as the platform's hexadecimal scanner reads it: white space
// skipped, then as many hexadecimal digits as follow; none gives 0.
unsigned hexComponent(std::string_view pair) {
  size_t i = 0;
  while (i < pair.size() && (pair[i] == ' ' || pair[i] == '\t' || pair[i] == '\n' || pair[i] == '\r')) ++i;
  unsigned value = 0;
  for (; i < pair.size(); ++i) {
    const char c = pair[i];
    unsigned digit = 0;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      break;
    value = value * 16 + digit;
  }
  return value;
}

std::string storedUserIdText() {
  return base::UserDefaults::standard().stringForKey("MyUserId").value_or("(null)");
}

// A row's share of an unread total; a group row whose own count is 0 takes its team notices'
// when `teamNoticesForEmptyGroups` is set and it is a team's.
int64_t noreadOfRow(const std::string& msgType, const std::string& groupId, const std::string& unRead,
                    const base::Json& payload, bool teamNoticesForEmptyGroups) {
  if (msgType == "groupchat") {
    const int64_t setting = GroupMsgSettingStore::read(groupId);
    if (setting != 0 && setting != 2) return 0;
    int64_t unread = base::integerValue(unRead);
    if (teamNoticesForEmptyGroups && unread == 0) {
      const int64_t kind = MsgTypeManager::payloadTypeOf(payload);
      if (kind == 1 || kind == 2) unread = GameCommonServices::teamNoticeCount(groupId);
    }
    return unread;
  }
  if (msgType == "recommendfriend" || msgType == "sayHello" || msgType == "deletePerson" ||
      msgType == "dailynews" || msgType == "channel")
    return 0;
  return base::integerValue(unRead);
}

int64_t noreadMsgCount(const base::Json& conversations, bool teamNoticesForEmptyGroups) {
  if (!conversations.is_array()) return 0;
  int64_t total = 0;
  for (const auto& row : conversations) {
    const auto payload = row.is_object() ? row.find("payload") : row.end();
    total += noreadOfRow(GameCommon::fieldText(row, "msgType"), GameCommon::fieldText(row, "groupId"),
                         GameCommon::fieldText(row, "unRead"),
                         payload == row.end() || payload->is_null() ? base::Json("") : *payload,
                         teamNoticesForEmptyGroups);
  }
  return total;
}

}  // namespace

// ---- Shared instance ----

GameCommon& GameCommon::shareGameCommon() {
  static GameCommon instance;
  return instance;
}

GameCommon::GameCommon() { loadEmojiTable(); }

void GameCommon::loadEmojiTable() {
  std::optional<base::Json> table = base::plist::readFile(base::Folders::resources() / "EmojiList.plist");
  emoji_array_ = table && table->is_array() ? std::move(*table) : base::Json();
  emoji_dict_ = base::Json::object();
  if (!emoji_array_.is_array()) return;
  for (const auto& entry : emoji_array_) {
    const base::Json emoji = fieldValue(entry, "emoji");
    const base::Json code = fieldValue(entry, "thekey");
    emoji_dict_[describe(code)] = emoji;
  }
}

std::string GameCommon::uuid() const { return base::uuidHex32(); }

base::Json GameCommon::getNetCommomDic() const {
  const auto& device = device::DeviceInfo::shared();
  return base::Json{
      {"version", device.appBuildVersion()},
      {"channel", "1"},
      {"sn", uuid()},
      {"mac", device.advertisingIdentifier()},
      {"imei", "iphone"},
      {"isEncrypt", "0"},
      {"isCompression", "0"},
  };
}

int64_t GameCommon::unicodeLengthOfString(std::string_view text) const {
  int64_t units = 0;
  for (char16_t unit : base::toUtf16(text)) units += unit > 127 ? 2 : 1;
  return (units + 1) / 2;
}

bool GameCommon::isValidateEmail(std::string_view text) const {
  static const std::regex pattern(R"([A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\.[A-Za-z]{1,5})");
  return std::regex_match(text.begin(), text.end(), pattern);
}

std::string GameCommon::deviceToken() const {
  std::lock_guard lock(deviceTokenMutex_);
  return deviceToken_;
}

void GameCommon::setDeviceToken(std::string token) {
  std::lock_guard lock(deviceTokenMutex_);
  deviceToken_ = std::move(token);
}

// ---- Current time ----

std::string GameCommon::getCurrentTime() { return std::to_string(getCurrentTimeMs()); }

int64_t GameCommon::getCurrentTimeMs() { return static_cast<int64_t>(base::now() * 1000); }

// ---- Value tests and conversions ----

bool GameCommon::isEmtity(const base::Json& value) {
  if (value.is_null()) return true;
  if (!value.is_string()) return false;
  return isEmptyText(value.get_ref<const std::string&>());
}

bool GameCommon::isEmtity(std::string_view text) { return isEmptyText(text); }

bool GameCommon::isEmtity(const std::string& text) { return isEmptyText(text); }

bool GameCommon::isEmtity(const char* text) { return text == nullptr || isEmptyText(text); }

std::optional<std::string> GameCommon::getNewStringWithId(const base::Json& value) {
  if (value.is_null()) return std::nullopt;
  if (value.is_string()) return base::trimWhitespace(value.get_ref<const std::string&>());
  return base::trimWhitespace(describe(value));
}

std::string GameCommon::getNewStringWithId(std::string_view text) { return base::trimWhitespace(text); }

std::string GameCommon::getNewStringWithId(const std::string& text) { return base::trimWhitespace(text); }

std::string GameCommon::getNewStringWithId(const char* text) {
  return text == nullptr ? std::string() : base::trimWhitespace(text);
}

std::string GameCommon::fieldText(const base::Json& container, std::string_view key) {
  if (!container.is_object()) return std::string();
  auto it = container.find(key);
  if (it == container.end() || it->is_null()) return std::string();
  return getNewStringWithId(*it).value_or(std::string());
}

double GameCommon::fieldNumber(const base::Json& container, std::string_view key) {
  if (!container.is_object()) return 0;
  auto it = container.find(key);
  if (it == container.end() || it->is_null()) return 0;
  if (it->is_number()) return it->get<double>();
  return base::doubleValue(fieldText(container, key));
}

bool GameCommon::isCurrentDay(std::optional<double> date) {
  return date.has_value() && base::isToday(*date);
}

std::string GameCommon::encodeToPercentEscapeString(std::string_view text) {
  return base::percentEscapeValue(text);
}

std::optional<std::vector<std::string>> GameCommon::getGameids(std::string_view text) {
  if (isEmtity(text)) return std::nullopt;
  std::vector<std::string> ids;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    ids.emplace_back(text.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return ids;
}

std::string GameCommon::getHeardImgId(std::string_view imageIds) {
  if (imageIds.empty() || imageIds == " ") return std::string();
  return std::string(imageIds.substr(0, imageIds.find(',')));
}

std::string GameCommon::getImageIdsStr(const base::Json& list) {
  if (!list.is_array() || list.empty()) return std::string();
  std::string joined;
  for (size_t i = 0; i < list.size(); ++i) {
    if (i > 0) joined += ',';
    joined += describe(list[i]);
  }
  return joined;
}

std::string GameCommon::getGroupDomain(std::string_view domain) {
  std::string result;
  result.reserve(domain.size() + 8);
  for (char c : domain) {
    if (c == '@')
      result += "@group.";
    else
      result += c;
  }
  return result;
}

// ---- Per-user storage, permission and level tests, sign-out ----

std::string GameCommon::defaultsText(const std::string& key) {
  return base::UserDefaults::standard().stringForKey(key).value_or("");
}

std::string GameCommon::myUserId() { return defaultsText("MyUserId"); }

std::string GameCommon::perUserKey(const std::string& key) {
  return fmt::format("{}_{}", key, storedUserIdText());
}

std::string GameCommon::selectedCharacterKey() {
  return "selectCharacterInfosssMM_" + storedUserIdText();
}

void GameCommon::saveDefaultsInfo(const base::Json& object, const std::string& key) {
  if (object.is_null()) return;
  const std::string text = base::toJsonText(base::Json{{kStoredObjectEntry, object}});
  base::UserDefaults::standard().setData(perUserKey(key), std::vector<uint8_t>(text.begin(), text.end()));
}

base::Json GameCommon::getDefaultsInfo(const std::string& key) {
  const auto bytes = base::UserDefaults::standard().dataForKey(perUserKey(key));
  if (!bytes || bytes->empty()) return nullptr;
  const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
  const std::optional<base::Json> block = base::parseJson(text, /*allowFragments=*/false);
  if (!block || !block->is_object()) return nullptr;
  auto it = block->find(kStoredObjectEntry);
  return it == block->end() ? base::Json() : *it;
}

void GameCommon::removeDefaultsInfo(const std::string& key) {
  base::UserDefaults::standard().removeObjectForKey(perUserKey(key));
}

bool GameCommon::isAllowedNotification() { return device::DeviceInfo::shared().notificationsAllowed(); }

bool GameCommon::userleveSmaller(int64_t threshold) {
  const std::string userId = base::UserDefaults::standard().stringForKey("MyUserId").value_or("");
  const base::Json record = GameCommonServices::storedUser(userId);
  return base::integerValue(fieldText(record, "level")) < threshold;
}

void GameCommon::loginOut() {
  auto& defaults = base::UserDefaults::standard();
  for (const char* key : {"isFirstIntoMePage", "nearBy_", "isGetNearByDataByNet", "topImageData_tq",
                          "tq_buttonTitleOfPage", "sayHello_tq_info_id", "find_initial_game"})
    defaults.removeObjectForKey(key);
  defaults.synchronize();
  defaults.setString("haveMyNews", "0");
  defaults.setString("haveFriendNews", "0");
  for (const char* key : {"active_tq", "MyToken", "MyUserId"}) defaults.removeObjectForKey(key);
  defaults.synchronize();
  // The current character and its game were this user's: the next one starts without them.
  TempData::sharedInstance().setCharacterInfo(nullptr);
  // The next user must not see this one's unsent words, and the connection is this user's.
  GameCommonServices::endSession();
}

// ---- Unread totals ----

int64_t GameCommon::getNoreadMsgCount(const base::Json& conversations) {
  return noreadMsgCount(conversations, /*teamNoticesForEmptyGroups=*/true);
}

int64_t GameCommon::getNoreadMsgCount2(const base::Json& conversations) {
  return noreadMsgCount(conversations, /*teamNoticesForEmptyGroups=*/false);
}

int64_t GameCommon::noreadMsgCountOfRow(const std::string& msgType, const std::string& groupId,
                                        const std::string& unRead, const base::Json& payload) {
  return noreadOfRow(msgType, groupId, unRead, payload, /*teamNoticesForEmptyGroups=*/true);
}

// ---- Time and distance texts ----

std::string GameCommon::getShowTime(double millisecondsSince1970) {
  const double seconds = base::now() - millisecondsSince1970 / 1000;
  const double hours = seconds / 3600;
  const double days = seconds / 86400;

  if (hours < 1) {
    const std::string minutes = wholeUnitsText(seconds / 60);
    return base::integerValue(minutes) > 1 ? minutes + "分钟前" : "刚刚";
  }
  // Exactly one hour counts with the hours ("1小时前"); exactly one day with the days ("昨天").
  if (days < 1) return wholeUnitsText(hours) + "小时前";

  const std::string dayText = wholeUnitsText(days);
  const int64_t wholeDays = base::integerValue(dayText);
  if (wholeDays <= 1) return "昨天";
  if (wholeDays == 2) return "前天";
  if (wholeDays <= 6) return dayText + "天前";
  if (wholeDays <= 10) return "1周前";
  return dayText + "天前";
}

std::string GameCommon::getInstance(const base::Json& metres) {
  double value = 0;
  if (metres.is_number())
    value = metres.get<double>();
  else if (metres.is_boolean())
    value = metres.get<bool>() ? 1 : 0;
  else if (metres.is_string())
    value = base::doubleValue(metres.get_ref<const std::string&>());
  const double kilometres = value / 1000;
  if (kilometres < 0 || kilometres == 9999) return "隐身";
  return fmt::format("{:.2f}km", kilometres);
}

std::string GameCommon::getTimeAndDistWithTime(const base::Json& time, const base::Json& distance) {
  if (isEmtity(distance)) return "隐身";
  return fmt::format("{} | {}", getInstance(distance),
                     DateTimeManager::singleton().compareLastLoadingActiveTime(time));
}

// ---- Games, pinyin, emoji ----

std::string GameCommon::putoutgameIconWithGameId(const std::string& gameId) {
  return GameListManager::singleton().getGameIcon(gameId);
}

std::string GameCommon::putoutgameColorWithGameId(const std::string& gameId) {
  return GameListManager::singleton().getGameColor(gameId);
}

std::string GameCommon::convertChineseToPinYin(std::string_view text) {
  std::string latin = base::transliterateToLatin(text);
  std::erase(latin, ' ');
  return latin;
}

bool GameCommon::stringContainsEmoji(std::string_view text) {
  for (const std::u16string& sequence : base::composedCharacterSequences(text)) {
    if (sequence.empty()) continue;
    const char16_t high = sequence[0];
    if (high >= 0xD800 && high <= 0xDBFF) {
      if (sequence.size() > 1) {
        const char16_t low = sequence[1];
        const int codePoint = ((high - 0xD800) * 0x400) + (low - 0xDC00) + 0x10000;
        if (codePoint >= 0x1D000 && codePoint <= 0x1F77F) return true;
      }
    } else if (sequence.size() > 1) {
      if (sequence[1] == 0x20E3) return true;
    } else {
      if ((high >= 0x2100 && high <= 0x27FF) || (high >= 0x2B05 && high <= 0x2B07) ||
          (high >= 0x2934 && high <= 0x2935) || (high >= 0x3297 && high <= 0x3299))
        return true;
      if (high == 0xA9 || high == 0xAE || high == 0x303D || high == 0x3030 || high == 0x2B55 ||
          high == 0x2B1C || high == 0x2B1B || high == 0x2B50)
        return true;
    }
  }
  return false;
}

// ---- Colours ----

ui::Color GameCommon::colorWithHexString(std::string_view text, double alpha) {
  std::string hex = base::toUpper(base::trimWhitespace(text));
  if (base::utf16Length(hex) < 6) return ui::Color::gray();
  if (hex.starts_with("0X")) hex.erase(0, 2);
  if (hex.starts_with("#")) hex.erase(0, 1);
  if (base::utf16Length(hex) != 6) return ui::Color::gray();
  const unsigned red = hexComponent(base::utf16Substring(hex, 0, 2));
  const unsigned green = hexComponent(base::utf16Substring(hex, 2, 2));
  const unsigned blue = hexComponent(base::utf16Substring(hex, 4, 2));
  return ui::Color::rgb(red / 255.0, green / 255.0, blue / 255.0, alpha);
}

ui::Color GameCommon::colorWithHexString(std::string_view text) { return colorWithHexString(text, 1); }

ui::Color GameCommon::getAchievementColorWithLevel(uint64_t level, double alpha) {
  static constexpr uint32_t kLevelColors[] = {0xE33500, 0xE14915, 0x670492, 0x0099FF, 0x0E8400, 0x666666};
  if (level >= 1 && level <= std::size(kLevelColors)) return ui::Color::hex(kLevelColors[level - 1], alpha);
  return ui::Color::hex(kDefaultThemeColor, alpha);
}

ui::Color GameCommon::getAchievementColorWithLevel(uint64_t level) { return getAchievementColorWithLevel(level, 1); }

ui::Color GameCommon::getGameTheamColor(const std::string& gameId, double alpha) {
  if (isEmtity(gameId)) return ui::Color::hex(kDefaultThemeColor, alpha);
  const std::string colorText = putoutgameColorWithGameId(gameId);
  if (isEmtity(colorText)) return ui::Color::hex(kDefaultThemeColor, alpha);
  return colorWithHexString(colorText, alpha);
}

ui::Color GameCommon::setTopViewRandomColor(const std::string& gameId, double alpha) {
  return getGameTheamColor(gameId, alpha);
}

ui::Color GameCommon::setTopViewRandomColor(const std::string& gameId) { return setTopViewRandomColor(gameId, 1); }

ui::Color GameCommon::getColor(double alpha) {
  const base::Json character = getDefaultsInfo(selectedCharacterKey());
  return setTopViewRandomColor(fieldText(character, "gameid"), alpha);
}

ui::Color GameCommon::getThemeColor() { return getColor(1); }

// ---- Builders ----

std::shared_ptr<ui::Label> GameCommon::buildLabelinitWithFrame(const ui::Rect& frame, const ui::Font& font,
                                                               const ui::Color& textColor,
                                                               const ui::Color& backgroundColor,
                                                               ui::TextAlignment textAlignment) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(font);
  label->setTextColor(textColor);
  label->setBackgroundColor(backgroundColor);
  label->setTextAlignment(textAlignment);
  return label;
}

std::shared_ptr<ui::Image> GameCommon::imageWithColor(const ui::Color& color, ui::Size size) {
  return UIImageColor::imageFromContextWithColor(color, size);
}

std::shared_ptr<ui::Image> GameCommon::headPlaceholderImage(const std::string& gender) {
  const bool man = isEmtity(gender) || gender == "0";
  return MImageCache::sharedImageCache().imageFromKey(man ? "people_man.png" : "people_woman.png");
}

std::shared_ptr<ui::Image> GameCommon::genderImage(const std::string& gender) {
  const bool boy = isEmtity(gender) || gender == "0";
  return MImageCache::sharedImageCache().imageFromKey(boy ? "gender_boy.png" : "gender_girl.png");
}

void GameCommon::setExtraCellLineHidden(ui::TableView& tableView) {
  auto footer = std::make_shared<ui::View>();
  footer->setBackgroundColor(ui::Color::clear());
  tableView.setTableFooterView(std::move(footer));
}
