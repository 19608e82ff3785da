/*
 * Exercises the TempData singleton: its starting values, the sign-in check, the current character
 * with its game id, the cloud address and the location. The state outlives a single test, as the
 * singleton, the standard user defaults and the process environment are shared. The test of the
 * initial values therefore stands before those that change them, and cases clear or preset what
 * they depend on. The cloud address falls back to AppConfig, which reads an environment variable.
 */
#include "app/TempData.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/AppConfig.h"
#include "base/UserDefaults.h"

namespace temp_data_test {

using base::Json;

namespace {

base::UserDefaults& defaults() { return base::UserDefaults::standard(); }

}  // namespace

TEST(TempDataTest, StartsFromTheInitialValues) {
  const TempData& data = TempData::sharedInstance();
  EXPECT_EQ(data.gameid, "");
  EXPECT_EQ(data.getGameid(), "");
  EXPECT_EQ(data.currentCharacterInfo, nullptr);
  // The tests' configured address (a closed loopback port), else the built-in one.
  EXPECT_EQ(data.qiniuUrl, AppConfig::defaultCloudDownloadUrl());
  EXPECT_TRUE(data.isBindingRoles);
  EXPECT_FALSE(data.mustUpload);
  EXPECT_FALSE(data.mustupload());
  EXPECT_TRUE(data.registerNeedMsg);
  EXPECT_FALSE(data.passBindingRole);
  EXPECT_EQ(data.returnLat(), 0);
  EXPECT_EQ(data.returnLon(), 0);
  EXPECT_EQ(&data, &TempData::sharedInstance());
}

// Being stored is what counts, not the content: an empty token or user id still makes a signed-in
// user as long as the other is there.
TEST(TempDataTest, SignedInNeedsBothUserIdAndTokenAndIsNeverCached) {
  struct Case {
    const char* name;
    std::optional<std::string> userId, token;
    bool signedIn;
  };
  const std::vector<Case> cases = {
      {"nothing stored", std::nullopt, std::nullopt, false},
      {"user id only", "123", std::nullopt, false},
      {"token only", std::nullopt, "t", false},
      {"both", "123", "t", true},
      {"empty token counts", "123", "", true},
      {"empty user id counts", "", "t", true},
  };
  for (const auto& c : cases) {
    // Both keys go before each case. Otherwise "token only" would still find the "123" of the case
    // before it and count as signed in.
    defaults().removeObjectForKey("MyUserId");
    defaults().removeObjectForKey("MyToken");
    if (c.userId) defaults().setString("MyUserId", *c.userId);
    if (c.token) defaults().setString("MyToken", *c.token);
    EXPECT_EQ(TempData::sharedInstance().isHaveLogin(), c.signedIn) << c.name;
  }
  // The last case left both keys stored. Taking one away changes the very next answer, which shows
  // that the defaults are read on each call.
  defaults().removeObjectForKey("MyToken");
  EXPECT_FALSE(TempData::sharedInstance().isHaveLogin());
}

// The game id becomes text whatever its type, 2 giving "2" and " 3 \n" giving "3". A missing or
// null entry, or a value that is no dictionary, gives an empty id without failing.
TEST(TempDataTest, SetCharacterInfoTakesTheGameIdAsTrimmedText) {
  struct Case {
    const char* name;
    base::JsonRef value;
    std::string gameid;
  };
  const std::vector<Case> cases = {
      {"nil", nullptr, ""},
      {"number", base::makeJsonRef({{"gameid", 2}, {"name", "x"}}), "2"},
      {"text with spaces", base::makeJsonRef({{"gameid", " 3 \n"}}), "3"},
      {"null entry", base::makeJsonRef({{"gameid", nullptr}}), ""},
      {"no entry", base::makeJsonRef(Json::object()), ""},
      {"not a dictionary", base::makeJsonRef(Json::array({{{"gameid", 4}}})), ""},
      {"a text", base::makeJsonRef("gameid"), ""},
  };
  auto& data = TempData::sharedInstance();
  for (const auto& c : cases) {
    // Setting "9" first makes the empty results count: a setter that left the old id in place
    // would show "9" here.
    data.setCharacterInfo(base::makeJsonRef({{"gameid", "9"}}));
    data.setCharacterInfo(c.value);
    EXPECT_EQ(data.getCharacterInfo(), c.value) << c.name;  // the same record, not a copy
    EXPECT_EQ(data.gameid, c.gameid) << c.name;
    EXPECT_EQ(data.getGameid(), c.gameid) << c.name;
  }
}

TEST(TempDataTest, CharacterInfoIsSharedWithItsOtherHolders) {
  auto record = base::makeJsonRef({{"gameid", "2"}, {"name", "a"}});
  auto& data = TempData::sharedInstance();
  data.setCharacterInfo(record);
  (*record)["name"] = "b";
  EXPECT_EQ((*data.getCharacterInfo())["name"], "b");
  // The game id was taken when the record was set.
  (*record)["gameid"] = "5";
  // The record now says "5" while the id stays "2", so code that changes the game in a shared
  // record has to set the record again.
  EXPECT_EQ(data.gameid, "2");
}

TEST(TempDataTest, EmptyCloudAddressRestoresTheDefault) {
  auto& data = TempData::sharedInstance();
  // The text "null" and a single space count as empty just like "" and a JSON null.
  const std::vector<Json> empties = {"", " ", "null", nullptr};
  for (const Json& empty : empties) {
    // A real address goes in first, so the default seen afterwards can only come from the empty
    // value.
    data.setQiniuBaseUrl("http://cdn.example/space/");
    EXPECT_EQ(data.qiniuUrl, "http://cdn.example/space/");
    data.setQiniuBaseUrl(empty);
    EXPECT_EQ(data.qiniuUrl, AppConfig::defaultCloudDownloadUrl()) << empty.dump();
  }
  data.setQiniuBaseUrl("  ");  // two spaces are not empty
  EXPECT_EQ(data.qiniuUrl, "  ");
}

TEST(TempDataTest, DefaultCloudAddressCanBeConfigured) {
  // The tests run with the address configured; the case puts it back as it found it.
  const char* configured = std::getenv("ZORVI_CLOUD_DOWNLOAD_URL");
  // Copied into a string, because the pointer getenv returned may no longer be valid once the
  // variable is changed.
  const std::optional<std::string> saved =
      configured ? std::optional<std::string>(configured) : std::nullopt;
  unsetenv("ZORVI_CLOUD_DOWNLOAD_URL");
  EXPECT_EQ(AppConfig::defaultCloudDownloadUrl(), "http://zorvi.qiniudn.com/");
  setenv("ZORVI_CLOUD_DOWNLOAD_URL", "http://cdn.example/space", 1);
  // The configured address has no slash at its end; the default comes back with one added.
  EXPECT_EQ(AppConfig::defaultCloudDownloadUrl(), "http://cdn.example/space/");
  // The singleton keeps the address it was last given, so it takes up a changed variable only when
  // an empty address is set again.
  TempData::sharedInstance().setQiniuBaseUrl("");
  EXPECT_EQ(TempData::sharedInstance().qiniuUrl, "http://cdn.example/space/");
  setenv("ZORVI_CLOUD_DOWNLOAD_URL", "", 1);
  EXPECT_EQ(AppConfig::defaultCloudDownloadUrl(), "http://zorvi.qiniudn.com/");
  if (saved)
    setenv("ZORVI_CLOUD_DOWNLOAD_URL", saved->c_str(), 1);
  else
    unsetenv("ZORVI_CLOUD_DOWNLOAD_URL");
  // The singleton still holds the address of this test at this point; with the variable restored,
  // this brings it back to the usual default.
  TempData::sharedInstance().setQiniuBaseUrl("");
}

TEST(TempDataTest, LocationAndFlags) {
  auto& data = TempData::sharedInstance();
  data.setLat(31.23, 121.47);
  EXPECT_DOUBLE_EQ(data.returnLat(), 31.23);
  EXPECT_DOUBLE_EQ(data.returnLon(), 121.47);
  data.isBindingRolesWithBool(false);
  EXPECT_FALSE(data.isBindingRoles);
  data.mustUpload = true;
  EXPECT_TRUE(data.mustupload());

  // Each of the values checked below was changed above, so they can only be right if initThis()
  // resets them.
  data.initThis();
  EXPECT_TRUE(data.isBindingRoles);
  EXPECT_FALSE(data.mustupload());
  EXPECT_EQ(data.returnLat(), 0);
}

}  // namespace temp_data_test
