/*
 * Builds a presence element; an empty type adds no attribute, which reads as available.
 */
#include "chat/transport/PresenceStanza.h"

PresenceStanza::PresenceStanza(std::string_view type) : Stanza(std::string(kName)) {
  if (!type.empty()) {
    setType(std::string(type));
  }
}
