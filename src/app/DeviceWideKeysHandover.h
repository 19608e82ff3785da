#pragma once
// The values the program once kept in the user defaults for the whole home, though each belongs
// to the user who was signed in (a group's message setting "id<groupId>", its activity count
// "groupDynamic_msg_count<groupId>", its mention flag "haveAiterme_<groupId>"; the friend
// circle's liked-friends switch "aboutFriendSwitch_friendCircle_netTitle_tq"), now kept under
// each user's own key (GameCommon::perUserKey). At launch, the old entries go to the user signed
// in then, whose they are, and are dropped when nobody is signed in, as nobody can tell whose
// they were: no other user ever reads them.

class DeviceWideKeysHandover {
 public:
  // Hands the old entries over (or drops them). The group entries, found by their stems, are
  // looked for the first time it runs on a home only (later, the users' own keys have those
  // stems too); the switch, whose old key nothing writes any more, whenever it is there.
  static void handOver();

  // The device-wide flag that says the handover ran.
  static constexpr const char* kDoneKey = "deviceWideGroupKeysHandedOver";
};
