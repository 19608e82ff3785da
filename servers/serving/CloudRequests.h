#pragma once
// The cloud storage's requests of the application stand-in: an upload token for the stand-in's
// upload host ("222", asked without a session as the program does), good for one file; asked
// with a session, the file counts to that user's bytes; without one, tokens and their bytes
// count to the address that asked, bounded per hour.

#include "serving/RequestTable.h"

namespace serving {

class CloudStorage;

class CloudRequests {
 public:
  explicit CloudRequests(CloudStorage& cloud) : cloud_(cloud) {}
  void addTo(RequestTable& table);

 private:
  CloudStorage& cloud_;
};

}  // namespace serving
