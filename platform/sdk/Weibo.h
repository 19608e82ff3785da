#pragma once
// The program's stand-in for the Weibo service's client: registration under the program's Weibo
// application key, sending a message (text, picture, link) and asking for an authorisation. The
// service answers through the address "wb" + key + "://response?..." opened in the program, which
// the program hands back to handleOpenURL() with its delegate. How the service answers (its
// status code, the access token of an authorisation) and whether its client is on the device are
// settings of the stand-in.

#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class Weibo {
 public:
  // Status codes of the service's answers.
  static constexpr int kSuccess = 0;
  static constexpr int kUserCancel = -1;
  static constexpr int kSentFail = -2;
  static constexpr int kAuthDeny = -3;

  enum class ResponseKind { SendMessage, Authorize };
  struct Message {
    std::string text{};
    std::vector<unsigned char> imageData{};  // PNG data, empty without a picture
    std::string title{};
    std::string description{};
    std::string url{};
  };
  struct Response {
    ResponseKind kind = ResponseKind::SendMessage;
    int statusCode = kSuccess;
    std::string accessToken;  // authorisation answers only; empty after a failed one
    std::string userId;
  };
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void didReceiveWeiboRequest() = 0;
    virtual void didReceiveWeiboResponse(const Response& response) = 0;
  };

  static Weibo& shared();

  void enableDebugMode(bool enabled);
  bool isDebugMode() const;
  // Registers the program under its application key; an empty key is refused (false).
  bool registerApp(const std::string& appKey);
  bool isRegistered() const;
  std::string appKey() const;
  // The address prefix of the service's answers: "wb" + the registered key ("" unregistered).
  std::string returnPrefix() const;

  // Whether the service's client is on this device (on until switched off).
  void setInstalled(bool installed);
  bool isInstalled() const;
  // How the service answers the next requests; an authorisation answer carries the access token
  // and user id only when the status code is kSuccess.
  void setOutcome(int statusCode, std::string accessToken = {}, std::string userId = {});

  // Hands a message or an authorisation request to the service's client; false, and nothing
  // sent, when the program is not registered or the client is not installed. The answer arrives
  // later through the return address.
  bool sendMessage(const Message& message);
  bool authorize(const std::string& redirectUri, const std::string& scope);

  // An address the service opened in the program: when it is one of the service's answers to
  // this program, the delegate receives it and the answer is true; any other address is false.
  bool handleOpenURL(const std::string& address, Delegate* delegate);

  std::vector<Message> sentMessages() const;
  std::vector<std::string> authorizeScopes() const;
  // Forgets the registration, the settings and what was sent.
  void clear();

 private:
  Weibo() = default;
  bool canSend() const;  // under mutex_

  mutable std::mutex mutex_;
  bool debugMode_ = false;
  std::string appKey_;
  bool installed_ = true;
  int statusCode_ = kSuccess;
  std::string accessToken_;
  std::string userId_;
  std::vector<Message> sent_;
  std::vector<std::string> scopes_;
};

}  // namespace sdk
