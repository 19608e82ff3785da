#pragma once
// The services of a lower room that do their work through a room above them: the store names a
// message's sender through the users' service; the users' service stores a user's titles and
// characters through the characters' service; the shared helpers read the store and end a
// session's drafts and chat connection; the games' list asks the server through the request
// service; the chat connection hands what it receives to chat's dispatch; and a feature's change
// reaches the feature above it that keeps data of it (a removed character's team-push
// preferences, a dissolved group's team messages). The launch connects them before anything runs.

class ServiceConnections {
 public:
  // Connects every one; connecting again puts the same connections in place.
  static void connectAll();
};
