#include "net/NetManager.h"

#include <cctype>
#include <cstdlib>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/ScreenRegistry.h"
#include "app/TempData.h"
#include "base/Log.h"
#include "base/UserDefaults.h"
#include "db/Store.h"
#include "net/AppServer.h"
#include "net/RequestBodySerializer.h"
#include "net/RequestCode.h"
#include "store/StoreListeners.h"
#include "store/StoreSupport.h"
#include "ui/NavigationController.h"

namespace {

std::string netManagerStoredToken() {
  return base::UserDefaults::standard().stringForKey("MyToken").value_or("");
}

std::string netManagerStoredUserId() {
  return GameCommon::defaultsText("MyUserId");
}

// The answer's "errorcode" as an integer: numbers as they are, texts by their leading digits
// (after white space and an optional sign); anything else, or nothing readable, is 0.
int64_t netManagerErrorCode(const base::Json& code) {
  if (code.is_number_integer() || code.is_number_unsigned()) return code.get<int64_t>();
  if (code.is_number_float()) return static_cast<int64_t>(code.get<double>());
  if (code.is_boolean()) return code.get<bool>() ? 1 : 0;
  if (code.is_string()) return std::strtoll(code.get_ref<const std::string&>().c_str(), nullptr, 10);
  return 0;
}

// The answer text for the console, with secrets masked. Text that is not JSON (or nests too
// deeply to be read) is written as it came, with the session token masked.
std::string netManagerMaskedAnswer(const std::string& text) {
  if (const std::optional<base::Json> parsed = base::parseJson(text))
    return base::log::maskedJsonText(*parsed);
  return base::log::redact(text, netManagerStoredToken());
}

// The console line of an answer, on the debug console only: the whole answer, secrets masked
// (answers carry phone numbers, user records and chat texts).
void netManagerLogAnswer(const std::string& text) {
  if (base::log::isEnabled(base::log::Level::Debug)) base::log::debug("返回数据-->>" + netManagerMaskedAnswer(text));
}

const char* netManagerHttpErrorName(io::HttpErrorCode code) {
  switch (code) {
    case io::HttpErrorCode::Cancelled: return "Cancelled";
    case io::HttpErrorCode::TimedOut: return "TimedOut";
    case io::HttpErrorCode::CannotConnect: return "CannotConnect";
    case io::HttpErrorCode::BadStatus: return "BadStatus";
    case io::HttpErrorCode::UnacceptableContentType: return "UnacceptableContentType";
    case io::HttpErrorCode::CannotDecodeText: return "CannotDecodeText";
    case io::HttpErrorCode::AnswerTooDeep: return "AnswerTooDeep";
    case io::HttpErrorCode::AnswerTooLarge: return "AnswerTooLarge";
    case io::HttpErrorCode::FileError: return "FileError";
    case io::HttpErrorCode::BadAddress: return "BadAddress";
    case io::HttpErrorCode::InvalidRequest: return "InvalidRequest";
    case io::HttpErrorCode::NetworkError: return "NetworkError";
  }
  return "NetworkError";
}

}  // namespace

NetManager& NetManager::singleton() {
  static std::shared_ptr<NetManager>* instance = [] {
    auto* made = new std::shared_ptr<NetManager>(std::make_shared<NetManager>(Key()));
    // What the user signed in until now asked for is his: the next one's database gets none of it.
    StoreListeners::addUserChangeStep([manager = made->get()] { manager->endUserRequests(); });
    return made;
  }();
  return **instance;
}

std::filesystem::path NetManager::userStoreNow() {
  const std::shared_ptr<db::Store> openStore = store::current();
  const bool forUser = !netManagerStoredToken().empty() && openStore != nullptr &&
                       store::databasePath(netManagerStoredUserId()) == openStore->path();
  return forUser ? openStore->path() : std::filesystem::path();
}

bool NetManager::isEnded(const std::filesystem::path& userStore) {
  if (userStore.empty()) return false;
  // By the file, not the store object: the same user's database opened again is still his. What
  // comes once he signed out is nobody's: the values it would keep under the signed-in user's
  // keys would be kept under none.
  return userStoreNow() != userStore;
}

void NetManager::endWithTheUser(const io::HttpOperationRef& operation, const std::filesystem::path& userStore) {
  if (!operation || userStore.empty()) return;
  std::lock_guard lock(userRequestsMutex_);
  std::erase_if(userRequests_, [](const UserRequest& request) {
    const io::HttpOperationRef running = request.operation.lock();
    return !running || running->isFinished();
  });
  // Ended meanwhile (another user's database opened on another thread): it goes at once.
  if (isEnded(userStore))
    operation->cancel();
  else
    userRequests_.push_back({operation, userStore});
}

void NetManager::endUserRequests() {
  std::vector<io::HttpOperationRef> ended;
  {
    std::lock_guard lock(userRequestsMutex_);
    // A request a step before this one made for the user now signed in stays.
    std::erase_if(userRequests_, [&ended](const UserRequest& request) {
      io::HttpOperationRef operation = request.operation.lock();
      if (!operation || operation->isFinished()) return true;
      if (!isEnded(request.userStore)) return false;
      ended.push_back(std::move(operation));
      return true;
    });
  }
  // Their ends come as cancellations, which reach nobody either.
  for (const auto& operation : ended) operation->cancel();
}

bool NetManager::isErrorDictionary(const base::Json& error) {
  return error.is_object() && error.contains("failErrorCode");
}

base::Json NetManager::jsonOfHttpError(const io::HttpError& error) {
  return base::Json{{"domain", "io.http"},
                    {"code", netManagerHttpErrorName(error.code)},
                    {"statusCode", error.statusCode},
                    {"localizedDescription", error.text}};
}

io::HttpOperationRef NetManager::requestWithURLStr(const std::string& url,
                                                   const base::Json& parameters, Success success,
                                                   Failure failure, Ended ended) {
  // Made for the signed-in user: his session is stored and his database is open.
  return post(url, parameters, std::move(success), std::move(failure), std::move(ended), true, userStoreNow());
}

io::HttpOperationRef NetManager::post(const std::string& url, const base::Json& parameters,
                                      Success success, Failure failure, Ended ended,
                                      bool handlesExpiredSession, const std::filesystem::path& userStore) {
  base::log::debug("**********请求接口:" + GameCommon::fieldText(parameters, "method"));
  io::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request = RequestBodySerializer().requestBySerializingRequest(std::move(request), parameters);

  // An answer to a request of the user signed in before is nobody's now.
  auto endedNow = [userStore, ended](const io::HttpOperationRef& operation) {
    if (!isEnded(userStore)) return false;
    base::log::debug("request of the previous user ended: " + operation->url());
    if (ended) ended(operation);
    return true;
  };

  io::HttpClient client;
  io::HttpOperationRef operation = client.start(
      std::move(request),
      [success, failure, handlesExpiredSession, endedNow](const io::HttpOperationRef& operation,
                                                          const base::Json& answer) {
        if (endedNow(operation)) return;
        netManagerLogAnswer(operation->responseString());
        // No answer object: an empty or blank body, text that is not JSON, or JSON that is not
        // an envelope (a list or a lone value has no "errorcode" to read).
        if (!answer.is_object()) {
          if (failure) failure(operation, "");
          return;
        }
        const base::Json code = answer.contains("errorcode") ? answer["errorcode"] : base::Json();
        if (netManagerErrorCode(code) == 0) {
          const auto entity = answer.find("entity");
          if (success)
            success(operation, entity == answer.end() || entity->is_null() ? base::Json("")
                                                                           : *entity);
          return;
        }
        const auto entity = answer.find("entity");
        const base::Json error = {
            {"failMessage", entity == answer.end() || entity->is_null() ? base::Json("") : *entity},
            {"failErrorCode", code}};
        if (handlesExpiredSession && GameCommon::getNewStringWithId(code) == kExpiredSessionCode &&
            TempData::sharedInstance().isHaveLogin()) {
          NetManager::singleton().expiredToken_ = netManagerStoredToken();
          NetManager::singleton().getTokenStatusMessage();
        }
        if (failure) failure(operation, error);
      },
      [failure, endedNow](const io::HttpOperationRef& operation, const io::HttpError& error) {
        if (endedNow(operation)) return;
        if (const std::string text = operation->responseString(); !text.empty())
          netManagerLogAnswer(text);
        if (failure) failure(operation, jsonOfHttpError(error));
      });
  endWithTheUser(operation, userStore);
  return operation;
}

io::HttpOperationRef NetManager::requestOtherWithURLStr(const std::string& url,
                                                        const base::Json& parameters,
                                                        io::HttpClient::Success success,
                                                        io::HttpClient::Failure failure) {
  io::HttpRequest request;
  request.method = "POST";
  request.url = url;
  request = RequestBodySerializer().requestBySerializingRequest(std::move(request), parameters);
  io::HttpClient client;
  return client.start(std::move(request), std::move(success), std::move(failure));
}

bool NetManager::sessionExpired() const {
  const std::string stored = netManagerStoredToken();
  return !stored.empty() && stored == expiredToken_;
}

void NetManager::getTokenStatusMessage() {
  const std::string token = netManagerStoredToken();
  base::Json envelope = GameCommon::shareGameCommon().getNetCommomDic();
  envelope["method"] = RequestCode::kExpiredSessionMessage;
  envelope["params"] = base::Json{{"token", token}};
  // The answer to "141" never starts the expired-session handling again: an expired answer to
  // it would otherwise ask again without end. It is nobody's: it tells of the session asked
  // about, which may have ended meanwhile (the alert looks at which one is stored then).
  post(
      AppServer::requestAddress(), envelope,
      [token](const io::HttpOperationRef&, const base::Json& entity) {
        NetManager::singleton().showExpiredSessionAlert(
            GameCommon::getNewStringWithId(entity).value_or(""), token);
      },
      nullptr, nullptr, false, {});
}

void NetManager::showExpiredSessionAlert(const std::string& message, const std::string& token) {
  if (alertPending_ || (alertView_ && alertView_->isVisible())) return;
  // The session asked about may have ended here meanwhile: the first open ends it at once when
  // the server calls it invalid, and the user must still hear why. An answer about an earlier
  // session, once another one is signed in, shows nothing.
  if (const std::string stored = netManagerStoredToken(); !stored.empty() && stored != token) return;
  alertView_ = std::make_shared<ui::AlertView>("提示", message, weak_from_this(), "确定");
  alertView_->setTag(kExpiredSessionAlertTag);
  alertPending_ = true;
  alertView_->show();
}

void NetManager::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kExpiredSessionAlertTag) return;
  alertPending_ = false;
  if (buttonIndex == alert.cancelButtonIndex()) logOutApp();
}

void NetManager::didDismissWithButtonIndex(ui::AlertView& alert, int64_t) {
  if (alert.tag() == kExpiredSessionAlertTag && &alert == alertView_.get()) alertPending_ = false;
}

void NetManager::logOutApp() {
  GameCommon::loginOut();

  auto intro = ScreenRegistry::make("IntroduceViewController");
  if (!intro) return;
  auto navigation = std::make_shared<ui::NavigationController>(intro);
  Custom_tabbar& tabBar = Custom_tabbar::showTabBar();
  ui::ViewController* current = tabBar.getCurrentController();
  ui::ViewController* presenter = current ? current : &tabBar;
  auto present = [presenter, current, navigation] {
    presenter->presentViewController(navigation, false, [current] {
      Custom_tabbar& bar = Custom_tabbar::showTabBar();
      bar.when_tabbar_is_selected(0);
      for (ui::ViewController* tab : {current, bar.getCurrentController()}) {
        if (!tab) continue;
        auto* stack = dynamic_cast<ui::NavigationController*>(tab);
        if (!stack) stack = tab->navigationController();
        if (stack) stack->popToRootViewController(false);
      }
    });
  };
  // What the user had open over the tabs (a picker, a page) was his: it goes before the
  // introduction comes, so that the next one to sign in is on the tabs and not back in it.
  if (presenter->presentedViewController() != nullptr)
    presenter->dismissViewController(false, present);
  else
    present();
}
