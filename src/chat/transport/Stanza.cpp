/*
 * Looks each address up in place and parses it only when the attribute is present.
 */
#include "chat/transport/Stanza.h"

std::optional<Jid> Stanza::toJid() const {
  const std::string* value = findAttribute("to");
  return value ? Jid::parse(*value) : std::nullopt;
}

std::optional<Jid> Stanza::fromJid() const {
  const std::string* value = findAttribute("from");
  return value ? Jid::parse(*value) : std::nullopt;
}
