#pragma once
// Where the application server is: its address (https) and the one address all requests go to.

#include <string>
#include <string_view>

namespace AppServer {

// The program's server address, without a trailing "/". $ZORVI_APP_SERVER overrides it when set
// and not empty (development and tests), but only with an https address, or an http one whose
// host is this machine (localhost, 127.0.0.0/8, [::1]); any other override is logged and left
// out, and the built-in https address is used.
std::string address();
// address() + "/gravon/request".
std::string requestAddress();
// The host of address() (a name or an address, without brackets or port).
std::string host();

// Whether `address` may stand for the application server: https to any host, http only to a
// loopback host.
bool isAcceptableAddress(std::string_view address);

// Whether `address` is a page of the application server's own origin (scheme, host and port, read
// strictly by base::WebOrigin). Only such pages get the session token or the user's identity
// added to their address, and only theirs script commands are obeyed.
bool isOwnPage(std::string_view address);

// Forgets which refused override was said last (between test cases), so it is said again.
void resetForTesting();

}  // namespace AppServer
