/*
 * Holds only the shared instance, since storing, counting and acknowledging are inherited from the
 * base.
 */
#include "chat/dispatch/InGroupSystemMsgQuitGroupHandler.h"

std::shared_ptr<InGroupSystemMsgQuitGroupHandler> InGroupSystemMsgQuitGroupHandler::sharedInGroupSystemMsgQuitGroupHandler() {
  static const std::shared_ptr<InGroupSystemMsgQuitGroupHandler> instance(new InGroupSystemMsgQuitGroupHandler());
  return instance;
}
