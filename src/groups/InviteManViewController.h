#pragma once
// The step of creating a group that invites players the server proposes ("341"; same-city
// groups with the device's position). A radar sweep turns while they load; a tap on the ring's
// centre starts the invitation: the ring fills in 30 s while its counter rises, and the
// candidates' heads come seven at a time. The counter goes on to the name step as the number of
// invited players. Also the base of the invitation into an existing group, which replaces the
// requests, the texts and the end.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/screen/BaseViewController.h"
#include "base/Json.h"
#include "groups/CircularProgressView.h"
#include "groups/ZVImageCircleView.h"

namespace base {
class Timer;
}
namespace ui {
class Button;
class Color;
class ImageView;
class Label;
}  // namespace ui

class InviteManViewController : public BaseViewController,
                                public CircularProgressViewDelegate,
                                public ZVImageCircleViewDelegate {
 public:
  static constexpr size_t kGroupSize = 7;
  static constexpr double kGroupInterval = 5.5;
  static constexpr double kSweepStep = 0.05;
  static constexpr double kSweepTurn = 10;
  static constexpr double kSweepEnd = 5000;
  static constexpr int64_t kNoNetworkTag = 888;
  static constexpr int64_t kNoPositionTag = 123456789;
  static constexpr int64_t kNoCandidatesTag = 50000000;
  static constexpr int64_t kExhaustedTag = 5059299;
  // The alerts that only resume the invitation or go on to the next step carry tags of their
  // own too, so that every alert of the screen is told apart by its tag alone.
  static constexpr int64_t kNotStartedTag = 1;
  static constexpr int64_t kStillInvitingTag = 2;
  static constexpr int64_t kRingFullTag = 3;

  InviteManViewController() = default;
  ~InviteManViewController() override;

  // The group's type as a number (0 to 3).
  int64_t shiptypeCount() const { return shiptypeCount_; }
  void setShiptypeCount(int64_t count) { shiptypeCount_ = count; }
  const std::string& gameid() const { return gameid_; }
  void setGameid(std::string gameid) { gameid_ = std::move(gameid); }
  const std::string& characterId() const { return characterId_; }
  void setCharacterId(std::string characterId) { characterId_ = std::move(characterId); }

  // The look of the group type: same city 0, same server 1, same tier 2, fans 3.
  int64_t groupType() const;
  // The title of the look: "邀请同城玩家", "邀请同服玩家", "邀请同阶玩家", "邀请我的粉丝".
  std::string lookTitle() const;
  // The look's pictures: background, centre while searching, while inviting, when ready.
  static std::vector<std::string> getImageArr(int64_t look);
  static ui::Color getBackColor(int64_t look);
  static ui::Color getProceseeColor(int64_t look);
  static ui::Color viewColor(int64_t look);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  virtual void setTitleTextMsg();
  void DetectNetwork();
  void buildVIew();
  void initInviteUserList();
  void locationAction(std::function<void(double latitude, double longitude)> located);
  virtual void getNearByDataByNetWithType(const std::string& type);
  virtual void getNearByDataByNetWithTypeLatLon(const std::string& type, double lat, double lon);
  void getNearByDataByNetWithTypeLocation(const base::Json& params, bool location);
  void getNearByDataByNetWithTypeRequestMethod(const base::Json& params, const std::string& code, bool location);
  void setData(const base::Json& list);
  static std::vector<base::Json> fenzu(const base::Json& list);
  void setLabel(const std::string& text);
  void startAnimation();
  void goAnimation();
  void endAnimation();
  void changeImage();
  virtual void imageNew();
  void nextStepAction();
  void inToNextPage();
  virtual void nextPageBtnOnProcess1();
  virtual void nextPageBtnOnProcess2();
  virtual void progressNotCompleteMsg();
  virtual void processCompleteMsg();
  virtual void imageEmptyMsg();
  void emptyPeopleCount();
  void cirleImageHaveEmpty();
  void pauseTimer();
  void resumeTimer();
  void stopTimer();
  void resumeToInvite();
  void stopToInvite();
  void showErrorMsg(const base::Json& failure) override;
  void backButtonClick(ui::Control* sender) override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // CircularProgressViewDelegate
  void startInvite() override;
  void updateProgressViewWithNum(int64_t num, float process) override;
  void imageEmptySoCurrentNum(int64_t num, float process) override;
  // ZVImageCircleViewDelegate
  void userHeadOnCLick(ZVImageCircleView& view, const std::string& userId) override;
  void cricleEnd() override;
  void cricleStop(int64_t index) override;

  const std::shared_ptr<ui::Button>& nextStepBtn() const { return nextStepBtn_; }
  const std::shared_ptr<CircularProgressView>& circle() const { return circle_; }
  const std::shared_ptr<ZVImageCircleView>& cccs() const { return cccs_; }
  const std::shared_ptr<ui::ImageView>& view1() const { return view1_; }
  const std::shared_ptr<ui::Label>& stateLabel() const { return stateLabel_; }
  const std::vector<base::Json>& dataArray() const { return dataArray_; }
  int64_t groupIndex() const { return groupIndex_; }
  const std::shared_ptr<base::Timer>& timer() const { return timer_; }
  double angle() const { return angle_; }
  double latitude() const { return latitude_; }
  double longitude() const { return longitude_; }
  float circleProcess() const { return circleProcess_; }
  int64_t manNum() const { return manNum_; }

 protected:
  std::shared_ptr<ui::AlertView> showTaggedAlert(const std::string& title, const std::string& message,
                                                 int64_t tag, const std::string& cancel,
                                                 std::vector<std::string> others = {});
  void popScreen();

  std::shared_ptr<ui::Button> nextStepBtn_;
  int64_t manNum_ = 0;

 private:
  std::weak_ptr<InviteManViewController> weakSelf();

  int64_t shiptypeCount_ = 0;
  std::string gameid_;
  std::string characterId_;
  std::shared_ptr<CircularProgressView> circle_;
  std::shared_ptr<ZVImageCircleView> cccs_;
  std::shared_ptr<ui::ImageView> view1_;
  std::shared_ptr<ui::Label> stateLabel_;
  std::vector<base::Json> dataArray_;
  int64_t groupIndex_ = 0;
  std::shared_ptr<base::Timer> timer_;
  double angle_ = 0;
  std::shared_ptr<base::Timer> sweepTimer_;
  // The sweep runs until the answer came or it gave up.
  bool sweeping_ = false;
  double latitude_ = 0;
  double longitude_ = 0;
  float circleProcess_ = 0;
};
