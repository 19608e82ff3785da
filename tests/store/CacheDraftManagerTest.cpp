// Unsent words and list offsets of the signed-in user.

#include <gtest/gtest.h>

#include "app/GameCommon.h"
#include "base/UserDefaults.h"
#include "store/CacheDraftManager.h"
#include "store/LocalStoreFixture.h"

namespace cache_draft_manager_test {

namespace {

// Stands for the chat screen: its class name is the tag the conversation list
// reads.
struct KKChatController {
  // A virtual member makes the type polymorphic, so typeid applied to a reference reads the
  // object's own class at run time.
  virtual ~KKChatController() = default;
};
// A second screen type, so that one id can be kept under two tags. The struct's name is itself
// test data: renaming it breaks the literal tag the tests compare with.
struct CircleHeadViewController {
  virtual ~CircleHeadViewController() = default;
};

class CacheDraftManagerTest : public LocalStoreTest {
 protected:
  // The manager is a singleton and outlives each test, so drafts and offsets of the previous test
  // are cleared here, after the base set-up.
  void SetUp() override {
    LocalStoreTest::SetUp();
    drafts().clearForUserChange();
  }
  static CacheDraftManager& drafts() { return CacheDraftManager::singleton(); }
};

TEST_F(CacheDraftManagerTest, EmptyTextsAreNotStoredAndKeepAnOlderDraft) {
  struct Case {
    const char* text;
    bool stored;
  };
  // Just the empty text, a single space and lower-case "null" are refused. Two spaces and "NULL"
  // are stored, so the check neither trims nor ignores case.
  const std::vector<Case> cases = {{"", false},  {" ", false},   {"null", false},
                                   {"  ", true}, {"NULL", true}, {"hi", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("draft \"") + c.text + "\"");
    // Without this the draft left by the previous case would be read where none is expected.
    drafts().clearForUserChange();
    drafts().addDraftCache("u1", c.text, "KKChatController");
    EXPECT_EQ(drafts().isEmtyCache("u1", "KKChatController"), !c.stored);
    EXPECT_EQ(drafts().getDraftCache("u1", "KKChatController"), c.stored ? c.text : "");

    // A refused text must not erase what is there: "older" followed by "" still reads "older",
    // while "older" followed by "hi" reads "hi".
    drafts().addDraftCache("u1", "older", "KKChatController");
    drafts().addDraftCache("u1", c.text, "KKChatController");
    EXPECT_EQ(drafts().getDraftCache("u1", "KKChatController"), c.stored ? c.text : "older");
  }
}

TEST_F(CacheDraftManagerTest, KeysOfScreensIdsAndTags) {
  // The key is the prefix, the tag and the id joined by underscores; the number 88 and the text
  // "88" give the same key.
  EXPECT_EQ(CacheDraftManager::draftKey("88", "KKChatController"), "tempText_KKChatController_88");
  EXPECT_EQ(CacheDraftManager::draftKey(88, "KKChatController"), "tempText_KKChatController_88");
  // The struct sits in two nested namespaces, one of them unnamed, but the tag is the bare class
  // name.
  EXPECT_EQ(CacheDraftManager::tagOf(typeid(KKChatController)), "KKChatController");

  const KKChatController chat;
  // Saving with the screen object and reading with its class name as text must meet in the same
  // key, in both directions.
  drafts().addDraftCache("g7", "see you", chat);
  EXPECT_EQ(drafts().getDraftCache("g7", "KKChatController"), "see you");
  EXPECT_EQ(drafts().getDraftCache(std::string("g7"), chat), "see you");

  // A number id and its text are the same conversation; the same id under two
  // tags is not.
  drafts().addDraftCache(501, "number", "KKChatController");
  EXPECT_EQ(drafts().getDraftCache("501", "KKChatController"), "number");
  drafts().addDraftCache("g7", "comment", CircleHeadViewController());
  EXPECT_EQ(drafts().getDraftCache("g7", chat), "see you");
  EXPECT_EQ(drafts().getDraftCache("g7", "CircleHeadViewController"), "comment");
  EXPECT_EQ(drafts().getDraftCache("nobody", "KKChatController"), "");
}

TEST_F(CacheDraftManagerTest, NullIdsHaveNoDraft) {
  // A draft saved under a null id is dropped. It turns up neither under null nor under "<null>",
  // so no text form of null serves as a key.
  drafts().addDraftCache(base::Json(nullptr), "lost", "KKChatController");
  EXPECT_EQ(drafts().getDraftCache(base::Json(nullptr), "KKChatController"), "");
  EXPECT_EQ(drafts().getDraftCache("<null>", "KKChatController"), "");
}

TEST_F(CacheDraftManagerTest, RemovingNeedsAnIdThatIsNotBlank) {
  // Adding accepts a blank id but removing ignores it, so this draft survives both removals below.
  drafts().addDraftCache(" ", "blank id", "T");
  drafts().addDraftCache("u2", "text", "T");

  drafts().removeDraftCache(" \n", "T");
  drafts().removeDraftCache(" ", "T");
  EXPECT_EQ(drafts().getDraftCache(" ", "T"), "blank id");

  const KKChatController chat;
  drafts().addDraftCache("u2", "chat", chat);
  // Removal takes one id under one tag; the draft of u2 under "T" stays.
  drafts().removeDraftCache("u2", chat);
  EXPECT_EQ(drafts().getDraftCache("u2", chat), "");
  EXPECT_EQ(drafts().getDraftCache("u2", "T"), "text");
}

TEST_F(CacheDraftManagerTest, ListOffsets) {
  // A list without a stored offset reads 0, the same as one scrolled to the top.
  EXPECT_EQ(drafts().getTableViewPisition("cpyHot_9"), 0.0f);
  drafts().setTableViewPosition(1.5f, "cpyHot_9");
  drafts().setTableViewPosition(3.0f, "cpyfriendcircle");
  // The later offset replaces the earlier one. The values used are exact in binary floating point,
  // so comparing with EXPECT_EQ is sound.
  drafts().setTableViewPosition(2.25f, "cpyfriendcircle");
  EXPECT_EQ(drafts().getTableViewPisition("cpyHot_9"), 1.5f);
  EXPECT_EQ(drafts().getTableViewPisition("cpyfriendcircle"), 2.25f);
}

TEST_F(CacheDraftManagerTest, ANewUserOrASignOutClearsDraftsAndOffsets) {
  // The cases run in this order on one store: the first moves to user 43, the second back to 42,
  // and the sign-out starts from there.
  const std::vector<std::pair<const char*, std::function<void()>>> switches = {
      {"another user signs in", [] { DataStoreManager::setDefaultDataBase("43", "LocalStore"); }},
      {"the user signs in again", [] { DataStoreManager::setDefaultDataBase("42", "LocalStore"); }},
      {"sign-out",
       [] {
         base::UserDefaults::standard().setString("MyUserId", "42");
         GameCommon::loginOut();
       }},
  };
  for (const auto& [name, change] : switches) {
    SCOPED_TRACE(name);
    // Filled again in every round, because the previous change has just cleared both.
    drafts().addDraftCache("u1", "secret words", "KKChatController");
    drafts().setTableViewPosition(40.0f, "cpyfriendcircle");
    change();
    EXPECT_EQ(drafts().getDraftCache("u1", "KKChatController"), "");
    EXPECT_EQ(drafts().getTableViewPisition("cpyfriendcircle"), 0.0f);
  }
}

}  // namespace

}  // namespace cache_draft_manager_test
