#pragma once
// When a user was last seen with the program, as lists of people show it beside each one
// ("updateUserLocationDate"): now while he is signed in to chat; else the newer of the last
// position his program reported and his last request in a session; else when his account was
// made. One rule for every list that shows it.

#include <string>

#include "base/Json.h"

namespace serving {

class ServingStore;
class StandInChatServer;

std::string lastActiveTime(ServingStore& store, const StandInChatServer& chat, const std::string& userId,
                           const base::Json& user);

}  // namespace serving
