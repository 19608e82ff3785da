#pragma once
// The program's stand-in for the QQ service's share interface: news items (title, description,
// link, preview picture) to a friend or to the Qzone. The program is registered with the service
// by creating its authorisation object (QQAuth). The service answers through the address
// "tencent" + id + "://response?..." opened in the program, which the program hands back to
// handleOpenURL() with its delegate. How the service answers (its result text; the token of an
// authorisation) and whether its client is on the device are settings of the stand-in.

#include <mutex>
#include <string>
#include <vector>

namespace sdk {

class QQ {
 public:
  struct News {
    std::string title{};
    std::string description{};
    std::string url{};
    std::vector<unsigned char> previewImageData{};  // JPEG, may be empty
    std::string previewImageUrl{};                  // used when there is no picture data
    bool toZone = false;                            // the Qzone instead of a friend
  };
  // A picture alone, to a friend (the Qzone takes no bare picture).
  struct Image {
    std::vector<unsigned char> data{};
    std::vector<unsigned char> previewImageData{};
    std::string title{};
    std::string description{};
    bool toZone = false;
  };
  // The client's answer to a send: the Qzone refuses a bare picture.
  enum class SendResult { Sent, NotInstalled, NotRegistered, MessageIncomplete, QzoneNoBareImage };

  enum class ResponseKind { Send, Auth };
  struct Response {
    ResponseKind kind = ResponseKind::Send;
    std::string result;  // "0" for success, else the service's failure code
    std::string errorDescription;
    std::string accessToken;  // Auth, on success only
    std::string openId;       // Auth, on success only
  };
  class Delegate {
   public:
    virtual ~Delegate() = default;
    virtual void onResp(const Response& response) = 0;
  };

  static QQ& shared();

  // Registration under the program's QQ application id (done by QQAuth); an empty id is refused.
  bool registerApp(const std::string& appId);
  bool isRegistered() const;
  std::string appId() const;
  // The address prefix of the service's answers: "tencent" + the id ("" unregistered).
  std::string returnPrefix() const;

  // Whether the service's client is on this device (on until switched off).
  void setInstalled(bool installed);
  bool isInstalled() const;
  // How the service answers the next requests; an authorisation answer carries the token and
  // the open id only when the result is "0".
  void setOutcome(std::string result, std::string accessToken = {}, std::string openId = {});

  // Hands a news item to the service's client (it needs a title and an address); the answer
  // arrives later through the return address when the result is Sent.
  SendResult sendNews(const News& news);
  // Hands a picture to the service's client (it needs picture data).
  SendResult sendImage(const Image& image);
  // An authorisation with these permissions (QQAuth asks through this); false when unregistered
  // or not installed.
  bool requestAuth(const std::vector<std::string>& permissions);

  // An address the service opened in the program: when it is one of the service's answers to
  // this program, the delegate receives it and the answer is true; any other address is false.
  bool handleOpenURL(const std::string& address, Delegate* delegate);

  std::vector<News> sentNews() const;
  std::vector<Image> sentImages() const;
  std::vector<std::vector<std::string>> authRequests() const;
  // Forgets the registration, the settings and what was sent.
  void clear();

 private:
  QQ() = default;

  mutable std::mutex mutex_;
  std::string appId_;
  bool installed_ = true;
  std::string result_ = "0";
  std::string accessToken_;
  std::string openId_;
  std::vector<News> sent_;
  std::vector<Image> sentImages_;
  std::vector<std::vector<std::string>> authRequests_;
};

}  // namespace sdk
