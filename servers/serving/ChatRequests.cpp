/*
 * Registers request "116", which answers from the settings with the chat address and the chat
 * domain behind an "@".
 */
#include "serving/ChatRequests.h"

#include "serving/AppRequest.h"

namespace serving {

// The handler keeps `this`, so this object and its settings must outlive the table's use of it.
void ChatRequests::addTo(RequestTable& table) {
  // The address goes only to the session's own user: the envelope names the user it asks for.
  table.add("116", RequestTable::Access::Session,
            [this](const AppRequest& request, const std::string& userId) {
              const base::Json& envelope = request.envelope;
              const auto claimed = envelope.is_object() ? envelope.find("userid") : envelope.end();
              // The id may come as text or number: "10002" and 10002 both match user "10002". A
              // missing id or another type becomes empty text.
              const std::string claimedId =
                  claimed == envelope.end()  ? std::string()
                  : claimed->is_string()     ? claimed->get<std::string>()
                  : claimed->is_number()     ? claimed->dump()
                                             : std::string();
              if (claimedId != userId) return RequestTable::expiredSession();
              return RequestTable::ok(base::Json{{"address", settings_.chatAddress},
                                                 {"name", "@" + settings_.chatDomain}});
            });
}

}  // namespace serving
