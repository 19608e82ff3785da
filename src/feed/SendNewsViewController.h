#pragma once
// The post composer. For now it shows its titled top bar with the back button; it keeps who
// opened it, and announces a published post with "newDynamicSend" once it is built.

#include "app/LeastScreenController.h"

class SendNewsViewController : public LeastScreenController {
 public:
  SendNewsViewController() : LeastScreenController("发表动态") {}

  // The screen that opened the composer (not held) and whether it was the own friend circle.
  void* delegate() const { return delegate_; }
  void setDelegate(void* delegate) { delegate_ = delegate; }
  bool isComeFromMe() const { return isComeFromMe_; }
  void setIsComeFromMe(bool value) { isComeFromMe_ = value; }

 private:
  void* delegate_ = nullptr;
  bool isComeFromMe_ = false;
};
