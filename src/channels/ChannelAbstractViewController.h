#pragma once
// The conditions page of creating a channel. For now it shows its top bar with a way back; its
// content comes with the channel creation screens.

#include "app/BaseViewController.h"

class ChannelAbstractViewController : public BaseViewController {
 public:
  void viewDidLoad() override;
};
