#pragma once
// The services of a lower room that do their work through a room above them: the store names a
// message's sender through the users' service, and the users' service stores a user's titles and
// characters through the characters' service. The launch connects them before anything runs.

class ServiceConnections {
 public:
  // Connects every one; connecting again puts the same connections in place.
  static void connectAll();
};
