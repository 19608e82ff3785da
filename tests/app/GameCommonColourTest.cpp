#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/Folders.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "app/MImageCache.h"
#include "ui/Color.h"
#include "ui/Image.h"

namespace game_common_colour_test {

using base::Json;

namespace {

const ui::Color kOrange = ui::Color::rgb255(255, 136, 0);
const ui::Color kDefaultTheme = ui::Color::rgb255(36, 39, 46);

void expectColor(const ui::Color& actual, const ui::Color& expected) {
  EXPECT_EQ(actual, expected) << actual.description() << " vs " << expected.description();
}

void writeGameColors(const Json& table) {
  ASSERT_TRUE(base::Folders::ensure(base::Folders::documents()));
  ASSERT_TRUE(base::plist::writeFile(base::Folders::documents() / "gamecolor_tq", table));
}

}  // namespace

TEST(GameCommonColourTest, HexStringReadsSixDigitsAfterTheirPrefix) {
  struct Case {
    const char* text;
    double alpha;
    ui::Color expected;
  };
  const std::vector<Case> cases = {
      {"#ff8800", 1, kOrange},
      {"0XFF8800", 1, kOrange},
      {" ff8800 \n", 1, kOrange},
      {"0x#Ff8800", 0.4, kOrange.withAlpha(0.4)},  // "0X" goes before "#"
      {"#0XFF8800", 1, ui::Color::gray()},         // but not after it
      {"#fff", 0.4, ui::Color::gray()},            // too short; grey ignores the alpha
      {"#12345", 1, ui::Color::gray()},            // five digits after "#"
      {"#FF88000", 1, ui::Color::gray()},          // seven
      {"ZZZZZZ", 1, ui::Color::black()},           // pairs that are not hexadecimal read 0
      {"1Z2Z3Z", 1, ui::Color::rgb255(1, 2, 3)},   // digits up to the first non-digit
      {"", 1, ui::Color::gray()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    expectColor(GameCommon::colorWithHexString(c.text, c.alpha), c.expected);
  }
  expectColor(GameCommon::colorWithHexString("#FF8800"), kOrange);
}

TEST(GameCommonColourTest, AchievementLevelsOutsideTheTableTakeTheDefaultThemeColour) {
  struct Case {
    uint64_t level;
    ui::Color expected;
  };
  const std::vector<Case> cases = {
      {0, kDefaultTheme},
      {1, ui::Color::rgb255(227, 53, 0)},
      {3, ui::Color::rgb255(103, 4, 146)},
      {6, ui::Color::rgb255(102, 102, 102)},
      {7, kDefaultTheme},
      {UINT64_MAX, kDefaultTheme},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    expectColor(GameCommon::getAchievementColorWithLevel(c.level), c.expected);
    expectColor(GameCommon::getAchievementColorWithLevel(c.level, 0.25), c.expected.withAlpha(0.25));
  }
}

TEST(GameCommonColourTest, GameThemeColourComesFromTheCatalogueOrTheDefault) {
  writeGameColors({{"gameColor_7", ""}, {"gameColor_8", "#0099ff"}, {"gameColor_9", "abc"}});
  struct Case {
    const char* gameId;
    ui::Color expected;
  };
  const std::vector<Case> cases = {
      {"", kDefaultTheme},
      {"null", kDefaultTheme},
      {"7", kDefaultTheme},   // stored colour is empty
      {"99", kDefaultTheme},  // not in the catalogue
      {"8", ui::Color::rgb255(0, 153, 255)},
      {"9", ui::Color::gray()},  // a colour text that is not six digits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gameId);
    // The grey of an unreadable colour text is always opaque.
    const ui::Color halfAlpha = c.expected == ui::Color::gray() ? c.expected : c.expected.withAlpha(0.5);
    expectColor(GameCommon::getGameTheamColor(c.gameId, 0.5), halfAlpha);
    expectColor(GameCommon::setTopViewRandomColor(c.gameId, 0.5), halfAlpha);
    expectColor(GameCommon::setTopViewRandomColor(c.gameId), c.expected);
  }
}

TEST(GameCommonColourTest, CurrentThemeColourFollowsTheSignedInUsersSelectedCharacter) {
  writeGameColors({{"gameColor_8", "0099FF"}});
  auto& defaults = base::UserDefaults::standard();

  expectColor(GameCommon::getThemeColor(), kDefaultTheme);  // nobody signed in, nothing stored

  defaults.setString("MyUserId", "55");
  GameCommon::saveDefaultsInfo(Json{{"gameid", 8}, {"name", "x"}}, "selectCharacterInfosssMM_55");
  expectColor(GameCommon::getColor(0.3), ui::Color::rgb255(0, 153, 255, 0.3));
  expectColor(GameCommon::getThemeColor(), ui::Color::rgb255(0, 153, 255));

  // Another user's selection does not leak over.
  defaults.setString("MyUserId", "56");
  expectColor(GameCommon::getThemeColor(), kDefaultTheme);
  GameCommon::saveDefaultsInfo(Json{{"gameid", " "}}, "selectCharacterInfosssMM_56");
  expectColor(GameCommon::getThemeColor(), kDefaultTheme);
}

TEST(GameCommonImagesTest, GenderPicksTheSharedPlaceholderAndMark) {
  auto& cache = MImageCache::sharedImageCache();
  const auto man = cache.imageFromKey("people_man.png");
  const auto woman = cache.imageFromKey("people_woman.png");
  const auto boy = cache.imageFromKey("gender_boy.png");
  const auto girl = cache.imageFromKey("gender_girl.png");
  for (const auto& image : {man, woman, boy, girl}) {
    ASSERT_TRUE(image);
    ASSERT_FALSE(image->isEmpty());
    EXPECT_EQ(image->scale(), 2);
  }
  EXPECT_NE(man, woman);
  EXPECT_EQ(man->size(), (ui::Size{40, 40}));
  EXPECT_EQ(boy->size(), (ui::Size{12, 12}));

  struct Case {
    const char* gender;
    bool male;
  };
  const std::vector<Case> cases = {{"0", true}, {"", true}, {" ", true}, {"null", true},
                                   {"1", false}, {"2", false}, {"00", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gender);
    EXPECT_EQ(GameCommon::headPlaceholderImage(c.gender), c.male ? man : woman);
    EXPECT_EQ(GameCommon::genderImage(c.gender), c.male ? boy : girl);
  }
}

TEST(GameCommonImagesTest, ImageCacheKeepsInstalledPicturesOnly) {
  auto& cache = MImageCache::sharedImageCache();
  EXPECT_EQ(cache.imageFromKey(""), nullptr);
  const auto missing = cache.imageFromKey("no_such_picture.png");
  ASSERT_TRUE(missing);
  EXPECT_TRUE(missing->isEmpty());
  EXPECT_EQ(cache.imageFromKey("people_man.png"), cache.imageFromKey("people_man.png"));
}

}  // namespace game_common_colour_test
