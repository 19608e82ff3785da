#pragma once
// The HTTP side of application-server requests: posts an envelope, reads the answer envelope
// into one of two blocks, and handles the expired session ("100001") once for the whole app.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/Json.h"
#include "io/HttpClient.h"
#include "ui/AlertView.h"

class NetManager : public ui::AlertViewDelegate, public std::enable_shared_from_this<NetManager> {
  struct Key {
    explicit Key() = default;
  };

 public:
  // entity: the answer's "entity", or "" when it has none or holds null.
  using Success = std::function<void(const io::HttpOperationRef&, const base::Json& entity)>;
  // error: the error dictionary {"failMessage", "failErrorCode"} of an answer with a non-zero
  // code; "" when no answer object came (or nothing was sent); for a transport failure the
  // client's error as {"domain": "io.http", "code", "statusCode", "localizedDescription"}.
  using Failure = std::function<void(const io::HttpOperationRef&, const base::Json& error)>;
  // Runs instead of both blocks when the request was ended (see requestWithURLStr).
  using Ended = std::function<void(const io::HttpOperationRef&)>;

  static constexpr const char* kExpiredSessionCode = "100001";
  static constexpr int64_t kExpiredSessionAlertTag = 1000000;

  static NetManager& singleton();
  explicit NetManager(Key) {}

  // Posts the envelope to the address and reads the answer envelope (see Failure for what a
  // failure block gets). Writes the three console lines of a request with secrets masked.
  // A request made for the signed-in user (a session is stored and his database is open) is his
  // alone: once another user's database opens it is cancelled, and its answer, whenever it comes,
  // reaches neither block (nor the expired-session handling); `ended` runs instead. Requests made
  // while nobody is signed in (the sign-in screens', the launch's before the store opens) are
  // answered whoever is signed in by then.
  io::HttpOperationRef requestWithURLStr(const std::string& url, const base::Json& parameters,
                                         Success success, Failure failure, Ended ended = nullptr);
  // A plain POST with the same body rule; the blocks get the client's results unchanged.
  io::HttpOperationRef requestOtherWithURLStr(const std::string& url, const base::Json& parameters,
                                              io::HttpClient::Success success,
                                              io::HttpClient::Failure failure);

  // Asks the server ("141") for the expired-session message and shows it in one alert.
  void getTokenStatusMessage();
  // Signs out locally and presents the introduction screen over the tab bar's current screen;
  // once it is shown, selects the first tab and pops that tab to its root.
  void logOutApp();

  void clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) override;
  void didDismissWithButtonIndex(ui::AlertView& alert, int64_t buttonIndex) override;

  // Ends the requests made for the user signed in until now (see requestWithURLStr); runs each
  // time another user's database has opened.
  void endUserRequests();

  // Whose a transfer made now is: the database file of the signed-in user when his session is
  // stored and his database is open; empty when it is nobody's (nobody signed in, or his
  // database not open yet).
  static std::filesystem::path userStoreNow();
  // Whether a transfer made for the user of that database file was ended since: he is no longer
  // the one signed in (he signed out, though his database may still be open, or another file, or
  // none, is open now). A transfer of nobody's (an empty path) never is.
  static bool isEnded(const std::filesystem::path& userStore);
  // Another transfer made for that user (not through requestWithURLStr) is his alone as his
  // requests are: cancelled once another user's database opens (at once when one already has).
  void endWithTheUser(const io::HttpOperationRef& operation, const std::filesystem::path& userStore);

  // Whether the failure value is an error dictionary of an answer (not a transport failure
  // and not "").
  static bool isErrorDictionary(const base::Json& error);
  static base::Json jsonOfHttpError(const io::HttpError& error);

  // The expired-session alert last shown.
  const std::shared_ptr<ui::AlertView>& alertView() const { return alertView_; }
  // Whether the server called the session still stored expired: from its first such answer
  // until the user signs in anew (a new session) or out.
  bool sessionExpired() const;

 private:
  // `userStore`: whose the request is (userStoreNow(), or empty for nobody's).
  io::HttpOperationRef post(const std::string& url, const base::Json& parameters, Success success,
                            Failure failure, Ended ended, bool handlesExpiredSession,
                            const std::filesystem::path& userStore);
  // The alert for the answer to "141" about the session of `token`.
  void showExpiredSessionAlert(const std::string& message, const std::string& token);

  std::shared_ptr<ui::AlertView> alertView_;
  // From showing the expired-session alert until it went (it may wait behind another alert).
  bool alertPending_ = false;
  // The session an answer last called expired.
  std::string expiredToken_;
  // The requests made for a signed-in user that may still be running, each with the database
  // that was open for him (any thread).
  struct UserRequest {
    std::weak_ptr<io::HttpOperation> operation;
    std::filesystem::path userStore;
  };
  std::mutex userRequestsMutex_;
  std::vector<UserRequest> userRequests_;
};
