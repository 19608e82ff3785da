#pragma once
// "个人动态": another user's posts, twenty a page, as status views under his cover, nickname and
// head picture, with everything the status-view feed offers on a post. While the signed-in user
// does not follow him, a bar at the bottom offers to follow him, or to make a friend of a
// follower. The first page is kept in a cache of the user's and shows before the answer.

#include <cstdint>
#include <memory>
#include <string>

#include "base/Json.h"
#include "feed/base/BaseCircleofFriendsViewController.h"

namespace base {
class KeyValueCache;
}
namespace ui {
class Button;
}

class PersonCircleTopView;

class PersonCircleViewController : public BaseCircleofFriendsViewController {
 public:
  static constexpr const char* kPageSize = "20";

  PersonCircleViewController();
  ~PersonCircleViewController() override;

  void viewDidLoad() override;

  std::string userId;
  // "1" friends, "2" the signed-in user follows him, "3" he follows the signed-in user,
  // "unkown" no relation.
  std::string shipType;

  // ---- Pages ----
  void getInfoFromNet();
  // Builds the rows and the header from a page's entity; `forKey` is the paging key the page was
  // asked with (empty for a first page, which replaces the rows).
  void detailResopnseData(const base::Json& entity, const std::string& forKey);
  void loadMoreMessage() override;
  void pullToReferMessage() override;
  const std::string& aboutOthersId() const { return aboutOthersId_; }

  // ---- Relation bar ----
  void createBottomeditView();
  void addFriendClick();
  void attentionClick();

  // The cache name of a user's first page: "personcirclecacte_" and the id; empty for an id
  // that could leave the caches folder ("/", ".." or NUL).
  static std::string cacheNameOf(const std::string& userId);

  const std::shared_ptr<PersonCircleTopView>& personCircleTopView() const { return personCircleTopView_; }
  const std::shared_ptr<ui::View>& footView() const { return footView_; }
  const std::shared_ptr<ui::Button>& relationButton() const { return relationButton_; }

 private:
  std::shared_ptr<PersonCircleViewController> strongSelf();
  void changeRelation(const std::string& type);
  void removeRelationBar();

  std::string aboutOthersId_;
  // Counts the page requests; an answer to a request overtaken by a newer first-page request
  // (a pull to refresh) is dropped.
  uint64_t generation_ = 0;
  // Counts the pages handed to detailResopnseData, and the count of the first page shown: the
  // pages are built side by side on the global queue, and a first page that comes out after a
  // later one (the kept page after the server's) is not shown.
  uint64_t pagesHanded_ = 0;
  uint64_t firstPageShown_ = 0;
  std::shared_ptr<PersonCircleTopView> personCircleTopView_;
  std::shared_ptr<ui::View> footView_;
  std::shared_ptr<ui::Button> relationButton_;
  std::shared_ptr<base::KeyValueCache> cache_;
};
