#pragma once
// Inviting players the server proposes into an existing group (owners and administrators of a
// same-city, fans, same-tier or same-server group): the invitation of the creation wizard with
// its candidates from "350", and at its end the counter sent as the number to invite ("351").

#include <string>

#include "groups/InviteManViewController.h"

class InviteJoinIntoGroupController : public InviteManViewController {
 public:
  static constexpr int64_t kFinishTag = 100001;
  static constexpr int64_t kStillInvitingIntoTag = 100002;

  void viewDidLoad() override;
  void setTitleTextMsg() override;
  void imageNew() override;
  void getNearByDataByNetWithType(const std::string& type) override;
  void getNearByDataByNetWithTypeLatLon(const std::string& type, double lat, double lon) override;
  void nextPageBtnOnProcess1() override;
  void nextPageBtnOnProcess2() override;
  void imageEmptyMsg() override;
  void processCompleteMsg() override;
  void progressNotCompleteMsg() override;
  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  // Sends the counter as the number of players to invite into the group.
  void startToInviteIntoGroup();

  const std::string& groupId() const { return groupId_; }
  void setGroupId(std::string groupId) { groupId_ = std::move(groupId); }

 private:
  std::string groupId_;
};
