#pragma once
// A query element ("iq"): the ping query of the heartbeat and its answer.

#include <string>

#include "chat/transport/Stanza.h"

class IqStanza : public Stanza {
 public:
  static constexpr std::string_view kName = "iq";
  static constexpr std::string_view kPingNamespace = "urn:xmpp:ping";
  static constexpr std::string_view kTypeGet = "get";
  static constexpr std::string_view kTypeSet = "set";
  static constexpr std::string_view kTypeResult = "result";
  static constexpr std::string_view kTypeError = "error";

  // An empty "iq" element.
  IqStanza() : Stanza(std::string(kName)) {}
  // "iq" with "type" and, when not empty, "id".
  IqStanza(std::string_view type, std::string id);
  // Wraps an element as it is (whatever its name; see isIq()).
  explicit IqStanza(XmlElement element) : Stanza(std::move(element)) {}

  // <iq type="get" to="..." id="..."><ping xmlns="urn:xmpp:ping"/></iq>; "to" only when given.
  static IqStanza pingQuery(std::string id, std::string to = {});
  // <iq type="result" to="..." id="..."/>: the answer to a query; "to" only when given.
  static IqStanza result(std::string id, std::string to = {});

  bool isIq() const { return name() == kName; }
  bool isGet() const { return type() == kTypeGet; }
  bool isSet() const { return type() == kTypeSet; }
  bool isResult() const { return type() == kTypeResult; }
  bool isErrorIq() const { return isErrorType(); }

  // Has a "ping" child in the ping namespace, whatever the type.
  bool hasPing() const { return findChild("ping", kPingNamespace) != nullptr; }
  // A ping that asks for an answer: a ping child and type "get".
  bool isPingQuery() const { return isGet() && hasPing(); }
  // The answer to this query: type "result", this query's id, addressed to its "from" when it
  // has one.
  IqStanza resultAnswer() const;
};
