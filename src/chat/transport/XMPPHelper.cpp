#include "chat/transport/XMPPHelper.h"

// No stream exists yet: connecting and disconnecting have nothing to act on.
bool XMPPHelper::connect() { return true; }

void XMPPHelper::disconnect() {}
