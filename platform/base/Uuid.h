#pragma once
// Random (version 4) UUIDs.

#include <string>

namespace base {

// "XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX" in uppercase hexadecimal.
std::string uuidString();
// The same 32 digits without dashes.
std::string uuidHex32();

}  // namespace base
