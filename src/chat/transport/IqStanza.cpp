/*
 * Builds the query and answer elements of the heartbeat; an empty id or address leaves its
 * attribute unset instead of writing an empty one.
 */
#include "chat/transport/IqStanza.h"

IqStanza::IqStanza(std::string_view type, std::string id) : Stanza(std::string(kName)) {
  setType(std::string(type));
  if (!id.empty()) {
    setId(std::move(id));
  }
}

IqStanza IqStanza::pingQuery(std::string id, std::string to) {
  IqStanza iq;
  iq.setType(std::string(kTypeGet));
  if (!to.empty()) {
    iq.setTo(std::move(to));
  }
  if (!id.empty()) {
    iq.setId(std::move(id));
  }
  iq.addChild(XmlElement("ping", kPingNamespace));
  return iq;
}

IqStanza IqStanza::result(std::string id, std::string to) {
  IqStanza iq;
  iq.setType(std::string(kTypeResult));
  if (!to.empty()) {
    iq.setTo(std::move(to));
  }
  if (!id.empty()) {
    iq.setId(std::move(id));
  }
  return iq;
}

IqStanza IqStanza::resultAnswer() const {
  // The sender becomes the addressee, and a query without "from" gives an answer without "to".
  return result(id(), from());
}
