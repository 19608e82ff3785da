// The board's friend-circle entry: it zeroes the friends' new-post count and hands the board's
// screen a friend circle of the signed-in user.

#include <memory>
#include <string>
#include <vector>

#include "base/NotificationCenter.h"
#include "boards/MMoGirlView.h"
#include "feed/CircleHeadViewController.h"
#include "feed/FeedFixture.h"

namespace circle_openers_test {

namespace {

using Json = base::Json;

// Keeps every controller the wall hands over, in order, so the test can count and inspect them
// without a navigation stack. The shared pointers also keep each one alive for the raw pointer
// taken later.
class Board : public NewMoGirlViewDelegate {
 public:
  void didEnterNextPageWithController(std::shared_ptr<ui::ViewController> controller) override {
    opened.push_back(std::move(controller));
  }
  std::vector<std::shared_ptr<ui::ViewController>> opened;
};

}  // namespace

class CircleOpenersTest : public FeedTest {};

TEST_F(CircleOpenersTest, TheBoardsFriendCircleEntryZeroesTheCountAndOpensTheOwnCircle) {
  bool saved = false;
  DataStoreManager::saveCricleCountWithType(2, "head1", 5, kMe, [&](bool, std::string) { saved = true; });
  // The save reports through its callback, so the count is read only after that; starting from 5
  // is what makes the 0 at the end meaningful.
  ASSERT_TRUE(until([&] { return saved; }));
  ASSERT_EQ(DataStoreManager::querymessageWithUserid(kMe)->friendsCount, 5);

  auto wall = MMoGirlView::initWithFrame(ui::Rect::make(0, 64, 320, 400));
  Board board;
  wall->setDelegate(&board);
  // Entries that lead elsewhere open nothing here.
  wall->cellIsClicked(Json{{"tagName", "momGril"}});
  // A bare string, not an object with a "tagName", opens nothing even though its text matches the
  // entry.
  wall->cellIsClicked(Json("friendCircle"));
  EXPECT_TRUE(board.opened.empty());

  bool refreshed = false;
  // Observing starts before the tap, so a notification posted during the tap itself is not missed.
  base::NotificationCenter::defaultCenter().addObserver("refreshCircleCount",
                                                        [&](const base::Notification&) { refreshed = true; });
  wall->cellIsClicked(Json{{"tagName", "friendCircle"}});
  ASSERT_EQ(board.opened.size(), 1u);
  auto* circle = dynamic_cast<CircleHeadViewController*>(board.opened[0].get());
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->userId(), kMe);
  // The controller is expected as soon as the tap returns, but the count is read only once the
  // notification has come.
  ASSERT_TRUE(until([&] { return refreshed; }));
  EXPECT_EQ(DataStoreManager::querymessageWithUserid(kMe)->friendsCount, 0);
  // The board is declared after the wall and so destroyed before it; clearing the delegate keeps
  // the wall from holding a dangling pointer.
  wall->setDelegate(nullptr);
}

}  // namespace circle_openers_test
