#pragma once
// The program's stand-in for the WeChat service's client: registration under the program's WeChat
// application id, sending a message to a chat or to the moments, a payment and a sign-in
// authorisation. The service answers through the address id + "://response?..." opened in the
// program, which the program hands back to handleOpenURL() with its delegate. How the user
// answers (the error code) and whether its client is on the device are settings of the stand-in.
// A payment the user makes goes to the service's own server (PaymentService), which takes it and
// tells the merchant's server, or refuses it; the program gets its answer.

#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class WeChat {
 public:
  // Where the service takes a payment.
  static constexpr const char* kServicePath = "/pay-services/wechat/pay";

  // Error codes of the service's answers.
  static constexpr int kSuccess = 0;
  static constexpr int kCommonError = -1;
  static constexpr int kUserCancel = -2;
  static constexpr int kSentFail = -3;
  static constexpr int kAuthDeny = -4;
  static constexpr int kUnsupported = -5;

  // Where a message goes: a chat with a friend or the moments.
  enum class Scene { Session = 0, Timeline = 1 };
  enum class MessageKind { Text, Image, WebPage };
  struct Message {
    Scene scene = Scene::Session;
    MessageKind kind = MessageKind::Text;
    std::string text{};                      // Text messages
    std::string title{};
    std::string description{};
    std::string url{};                       // WebPage messages
    std::vector<unsigned char> data{};       // the picture of an Image message (JPEG)
    std::vector<unsigned char> thumbData{};  // the preview picture (JPEG), may be empty
  };
  struct PayRequest {
    // The application the payment is for: the program's registered id.
    std::string openID{};
    std::string partnerId{};
    std::string prepayId{};
    std::string package{};
    std::string nonceStr{};
    long long timeStamp = 0;
    std::string sign{};
  };

  enum class ResponseKind { SendMessage, Pay, Auth };
  struct Response {
    ResponseKind kind = ResponseKind::SendMessage;
    int errorCode = kSuccess;
    std::string errorText;
    std::string returnKey;  // Pay: the prepay id the answer is about
    std::string code;       // Auth: the sign-in code, only on success
    std::string state;      // Auth: the state given with the request
  };
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void onReq() = 0;
    virtual void onResp(const Response& response) = 0;
  };

  static WeChat& shared();

  // Registers the program under its application id (the description may be empty); an empty id
  // is refused (false).
  bool registerApp(const std::string& appId, const std::string& description = {});
  bool isRegistered() const;
  std::string appId() const;
  std::string appDescription() const;

  // Whether the service's client is on this device (on until switched off).
  void setInstalled(bool installed);
  bool isInstalled() const;
  // How the service answers the next requests: the error code and its text; a sign-in answer
  // carries the code only on kSuccess.
  void setOutcome(int errorCode, std::string errorText = {}, std::string authCode = {});

  // Hands a request to the service's client; false, and nothing sent, when the program is not
  // registered, the client is not installed or the request is incomplete (a web page without
  // address, a picture without data, a payment without its signature or for another
  // application). A payment's prepay id may be empty: the service, not the client, refuses it.
  // The answer arrives later through the return address.
  bool sendMessage(const Message& message);
  bool pay(const PayRequest& request);
  bool sendAuth(const std::string& scope, const std::string& state);

  // An address the service opened in the program: when it is one of the service's answers to
  // this program, the delegate receives it and the answer is true; any other address is false.
  bool handleOpenURL(const std::string& address, Delegate* delegate);

  std::vector<Message> sentMessages() const;
  std::vector<PayRequest> payRequests() const;
  std::vector<std::string> authScopes() const;
  // Forgets the registration, the settings and what was sent.
  void clear();

 private:
  WeChat() = default;
  bool canSend() const;  // under mutex_
  std::string answer(const char* type, std::string extraName = {}, std::string extraValue = {});  // under mutex_

  mutable std::mutex mutex_;
  std::string appId_;
  std::string description_;
  bool installed_ = true;
  int errorCode_ = kSuccess;
  std::string errorText_;
  std::string authCode_;
  std::vector<Message> sent_;
  std::vector<PayRequest> payments_;
  std::vector<std::string> scopes_;
};

}  // namespace sdk
