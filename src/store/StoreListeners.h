#pragma once
// The store's calls upward. The caches and managers above the store that must hear of a change
// register here when they are made, so that the store names none of them.

#include <functional>
#include <string>

#include "base/Json.h"

class StoreListeners {
 public:
  StoreListeners() = delete;

  // Adds a step that runs each time another user's database has opened: a cache keeping the
  // previous user's data adds one when it is made, and forgets that data there.
  static void addUserChangeStep(std::function<void()> step);
  // Runs the steps, in the order they were added.
  static void userChanged();

  // Who takes a stored team member whom the team's fresh member list no longer holds, with the
  // team's group id (the team manager, when it is made).
  using DepartedMemberHandler =
      std::function<void(const base::Json& member, const std::string& groupId)>;
  static void setDepartedMemberHandler(DepartedMemberHandler handler);
  // Hands the member to the handler; without one the member stays.
  static void memberDeparted(const base::Json& member, const std::string& groupId);
};
