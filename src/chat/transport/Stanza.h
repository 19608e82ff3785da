#pragma once
// What messages, queries and presences share: an element with the addressing attributes
// "to", "from", "type" and "id".

#include <optional>
#include <string>
#include <string_view>

#include "chat/transport/Jid.h"
#include "chat/transport/XmlElement.h"

class Stanza : public XmlElement {
 public:
  // Absent attributes read as the empty text.
  std::string to() const { return attribute("to"); }
  std::string from() const { return attribute("from"); }
  std::string type() const { return attribute("type"); }
  std::string id() const { return attribute("id"); }
  // The address parsed; nothing when absent or invalid.
  std::optional<Jid> toJid() const;
  std::optional<Jid> fromJid() const;

  void setTo(std::string to) { setAttribute("to", std::move(to)); }
  void setTo(const Jid& to) { setAttribute("to", to.full()); }
  void setFrom(std::string from) { setAttribute("from", std::move(from)); }
  void setFrom(const Jid& from) { setAttribute("from", from.full()); }
  void setType(std::string type) { setAttribute("type", std::move(type)); }
  void setId(std::string id) { setAttribute("id", std::move(id)); }

  bool isErrorType() const { return type() == "error"; }

 protected:
  explicit Stanza(std::string name) : XmlElement(std::move(name)) {}
  explicit Stanza(XmlElement element) : XmlElement(std::move(element)) {}
};
