#pragma once
// The program's authorisation object with the QQ service: creating it registers the program under
// its QQ application id; it asks for authorisations (first and incremental) on behalf of its
// delegate. The answers come back through the QQ service's return address (QQ::handleOpenURL).

#include <string>
#include <vector>

namespace sdk {

class QQAuth {
 public:
  class Delegate {
   public:
    virtual ~Delegate() = default;
    // The service needs more permissions for a call; true lets the object ask for them itself,
    // false when the delegate started the incremental authorisation.
    virtual bool tencentNeedPerformIncrAuth(QQAuth& auth, const std::vector<std::string>& permissions) = 0;
  };

  // Registers the program with the QQ service under appId (an empty id registers nothing).
  QQAuth(const std::string& appId, Delegate* delegate);

  const std::string& appId() const { return appId_; }
  Delegate* delegate() const { return delegate_; }

  // Asks for an authorisation with these permissions; false when the program is not registered,
  // the client is not installed or no permission is named.
  bool authorize(const std::vector<std::string>& permissions);
  // Asks for further permissions after a first authorisation; false before one was asked for,
  // or when authorize() would refuse.
  bool incrementalAuth(const std::vector<std::string>& permissions);
  // The permissions asked for so far, in order, without repeats.
  const std::vector<std::string>& permissions() const { return permissions_; }

 private:
  std::string appId_;
  Delegate* delegate_;
  std::vector<std::string> permissions_;
};

}  // namespace sdk
