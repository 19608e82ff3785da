#pragma once
// Inviting users nearby into a group.

#include "groups/InviteManViewController.h"

class InviteJoinIntoGroupController : public InviteManViewController {
 public:
  void viewDidLoad() override;
};
