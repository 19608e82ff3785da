#pragma once
// A presence element ("presence"). The chat connection sends none; it is kept so that every
// element kind can be sorted and written.

#include <string>

#include "chat/transport/Stanza.h"

class PresenceStanza : public Stanza {
 public:
  static constexpr std::string_view kName = "presence";

  // "presence", with "type" when not empty ("unavailable", "subscribe", ...).
  explicit PresenceStanza(std::string_view type = {});
  // Wraps an element as it is (whatever its name; see isPresence()).
  explicit PresenceStanza(XmlElement element) : Stanza(std::move(element)) {}

  bool isPresence() const { return name() == kName; }
  // No type means available.
  bool isAvailable() const { return type().empty(); }
  bool isUnavailable() const { return type() == "unavailable"; }
  // Text of the "show" and "status" children; empty when absent.
  std::string show() const { return childText("show"); }
  std::string status() const { return childText("status"); }
};
