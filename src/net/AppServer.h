#pragma once
// Where the application server is: its address (https) and the one address all requests go to.

#include <string>

namespace AppServer {

// The program's server address; $ZORVI_APP_SERVER when set and not empty (development and
// tests), without a trailing "/".
std::string address();
// address() + "/gravon/request".
std::string requestAddress();

}  // namespace AppServer
