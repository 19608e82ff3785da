#pragma once
// The base of the screens that show a channel's content. It follows "cancelAttentionChannelSuccessful"
// for its own channel and allows publishing; the channel's bars and information come with the
// screens that ask for them.

#include <string>

#include "app/BaseViewController.h"

class BaseChannelContentController : public BaseViewController {
 public:
  ~BaseChannelContentController() override;

  void viewDidLoad() override;

  std::string channelId;
  bool isAllowPublish = false;

 protected:
  // The user stopped following this screen's channel; a screen that shows the channel updates.
  virtual void channelAttentionCancelled() {}
};
