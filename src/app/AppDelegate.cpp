#include "app/AppDelegate.h"

#include <atomic>

#include "chat/transport/XMPPHelper.h"

namespace {

std::atomic<AppDelegate*> sharedDelegate{nullptr};

}  // namespace

AppDelegate* AppDelegate::shared() { return sharedDelegate.load(); }

void AppDelegate::setShared(AppDelegate* delegate) { sharedDelegate.store(delegate); }
