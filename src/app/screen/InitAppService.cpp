/*
 * Asks the server for start-up settings and spreads the answer over the user defaults, TempData,
 * property-list files and on-screen prompts. Both requests hand their object answers to
 * openSuccessWithInfo: a first open also goes through the update prompt and the session part,
 * while a game-list refresh touches only the register setting and the games. For the games, the
 * stored list is read first and compared with the answer to pick the details to fetch, then
 * overwritten, and the three lookup tables are rebuilt. Answer fields may be missing, null or of
 * another type, so small readers turn them into plain defaults.
 */
#include "app/screen/InitAppService.h"

#include <mutex>

#include "app/Custom_tabbar.h"
#include "app/GameCommon.h"
#include "app/GameListManager.h"
#include "app/TempData.h"
#include "base/Folders.h"
#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/NumberText.h"
#include "base/PropertyList.h"
#include "base/UserDefaults.h"
#include "net/CacheIDataManagere.h"
#include "net/ImageService.h"
#include "net/RequestCode.h"
#include "net/RequestForResultManager.h"
#include "net/UserManager.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"

namespace {

// A function-local static is built on first use, so a factory can be registered even from another
// file's static initialiser.
std::mutex& factoryMutex() {
  static std::mutex mutex;
  return mutex;
}

InitAppService::ScreenFactory& bindingScreenFactory() {
  static InitAppService::ScreenFactory factory;
  return factory;
}

// The value under the key, or "" when it is missing or null.
base::Json valueOrEmpty(const base::Json& info, const char* key) {
  // Null becomes "" as well, because these values go on into user defaults and property lists, and
  // a property list has no null.
  if (info.is_object()) {
    if (auto it = info.find(key); it != info.end() && !it->is_null()) return *it;
  }
  return "";
}

// A missing, unreadable or non-dictionary file gives an empty object, which gamesToFetch takes as
// "nothing stored yet".
base::Json readStoredGameList() {
  const std::optional<base::Json> stored =
      base::plist::readFile(base::Folders::documents() / InitAppService::kGameListFile);
  return stored && stored->is_object() ? *stored : base::Json::object();
}

// The result is an array in every case, so callers can loop over it and take its size without
// checking.
base::Json listOf(const base::Json& info) {
  if (info.is_object()) {
    if (auto it = info.find("gamelist"); it != info.end() && it->is_array()) return *it;
  }
  return base::Json::array();
}

// The games of the answer whose details are fetched again.
std::vector<base::Json> gamesToFetch(const base::Json& stored, const base::Json& answer) {
  // With no stored list, every incoming game is fetched. If the list grew, say from 3 games to 4,
  // all 4 are fetched, not just the new one. Otherwise a game is picked when the stored entry with
  // the same id has a different gameInfoMills: "100" stored against "200" incoming fetches that
  // game, equal texts skip it.
  const base::Json incoming = listOf(answer);
  std::vector<base::Json> games;
  if (!stored.contains("gamelist")) {
    games.assign(incoming.begin(), incoming.end());
    return games;
  }
  const base::Json known = listOf(stored);
  const bool listGrew = !known.empty() && incoming.size() > known.size();
  for (const base::Json& game : incoming) {
    bool changed = listGrew;
    for (size_t i = 0; !changed && i < known.size(); ++i) {
      changed = GameCommon::fieldText(known[i], "id") == GameCommon::fieldText(game, "id") &&
                GameCommon::fieldText(known[i], "gameInfoMills") != GameCommon::fieldText(game, "gameInfoMills");
    }
    if (changed) games.push_back(game);
  }
  return games;
}

}  // namespace

// Held by a shared_ptr because the alerts receive weak_from_this() as their delegate, which needs
// a shared owner. The private Key lets make_shared reach the public constructor while keeping
// other code from building a second instance.
InitAppService& InitAppService::singleton() {
  static std::shared_ptr<InitAppService> instance = std::make_shared<InitAppService>(Key());
  return *instance;
}

void InitAppService::setBindingScreenFactory(ScreenFactory factory) {
  std::lock_guard lock(factoryMutex());
  bindingScreenFactory() = std::move(factory);
}

// True counts as 1 and false as 0; null, arrays and objects read as 0.
double InitAppService::numberValue(const base::Json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_boolean()) return value.get<bool>() ? 1 : 0;
  if (value.is_string()) return base::doubleValue(value.get<std::string>());
  return 0;
}

// Any non-zero number is true, negative ones included; null, arrays and objects are false.
bool InitAppService::boolValue(const base::Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) return base::boolValue(value.get<std::string>());
  return false;
}

void InitAppService::firtOpen() { firtOpen(nullptr, nullptr); }

// The token is captured when the request is sent, so that the answer can be matched against the
// session stored when it arrives. Settings are applied before the caller's success block runs, so
// that block already sees them; it runs even when the answer is not an object and nothing was
// applied. Either block may be null.
void InitAppService::firtOpen(NetManager::Success success, NetManager::Failure failure) {
  base::Json envelope = GameCommon::shareGameCommon().getNetCommomDic();
  const std::string token = base::UserDefaults::standard().stringForKey("MyToken").value_or("");
  envelope["params"] = {{"gamelist_millis", ""}, {"token", token}};
  envelope["method"] = RequestCode::kFirstOpen;
  RequestForResultManager::singleton().requestResult(
      envelope,
      [this, success, token](const io::HttpOperationRef& operation, const base::Json& entity) {
        if (entity.is_object()) openSuccessWithInfo(entity, kFirstOpen, token);
        if (success) success(operation, entity);
      },
      [failure](const io::HttpOperationRef& operation, const base::Json& error) {
        if (failure) failure(operation, error);
      });
}

// Passing kGameListOpen keeps the answer away from the update prompt and the session, so a refresh
// cannot sign the user out.
void InitAppService::reGetGameList() {
  RequestForResultManager::singleton().requestResult(
      nullptr, RequestCode::kGamesCatalogue,
      [this](const io::HttpOperationRef&, const base::Json& entity) {
        if (entity.is_object()) openSuccessWithInfo(entity, kGameListOpen);
      },
      nullptr);
}

void InitAppService::openSuccessWithInfo(const base::Json& info, const std::string& from,
                                         const std::optional<std::string>& askedToken) {
  if (!info.is_object()) return;
  base::UserDefaults& defaults = base::UserDefaults::standard();

  // When the answer lacks the field, the value in memory becomes false, but the stored one below
  // is left as it was.
  TempData::sharedInstance().registerNeedMsg = numberValue(valueOrEmpty(info, "registerNeedMsg")) != 0;
  if (info.contains("registerNeedMsg")) {
    defaults.setObject("REGISTERNEEDMSG", valueOrEmpty(info, "registerNeedMsg"));
    defaults.synchronize();
  }

  if (from == kFirstOpen) {
    TempData::sharedInstance().setQiniuBaseUrl(GameCommon::fieldText(info, "qiniuUrl"));
    initUpdate(valueOrEmpty(info, "clientUpdate"), valueOrEmpty(info, "clientUpdateUrl"),
               valueOrEmpty(info, "clientMustUpdate"));
    // A missing stored token reads as "", the same as in the request, so a first open sent while
    // signed out still matches if nobody signed in since. Without an askedToken the check is
    // skipped and the answer is applied to the current session.
    if (askedToken && *askedToken != defaults.stringForKey("MyToken").value_or("")) {
      // A session signed in while the answer was on its way is not the one it speaks of.
      base::log::debug("first open: a new session began meanwhile; the answer leaves it alone");
    } else {
      CacheIDataManagere::singleton().cacheSayhelloList(valueOrEmpty(info, "sayhellolist"));
      if (base::boolValue(GameCommon::fieldText(info, "tokenValid"))) {
        initIsBindingCharacter(valueOrEmpty(info, "characters"));
        UserManager::singleton().saveUserInfo(info);
      } else {
        // The token is read for "141" before the local sign-out drops it.
        if (defaults.hasKey("MyToken")) NetManager::singleton().getTokenStatusMessage();
        GameCommon::loginOut();
      }
    }
  }

  // Read before the file is overwritten further down; afterwards the old list would be gone and no
  // change could be detected.
  const base::Json stored = readStoredGameList();
  // Without an update the answer's list is not used: the tables are rebuilt from the stored one
  // and the file stays untouched.
  if (!boolValue(valueOrEmpty(info, "gamelist_update"))) {
    saveGameIconInfo(stored);
    return;
  }
  for (const base::Json& game : gamesToFetch(stored, info)) requestAllGameService(game);
  defaults.setObject("ZV_gamelist_millis", valueOrEmpty(stored, "gamelist_millis"));
  base::Folders::ensure(base::Folders::documents());
  if (!base::plist::writeFile(base::Folders::documents() / kGameListFile, info))
    base::log::line("游戏列表保存失败");
  // Built from the answer in memory, so the tables are refreshed even if saving the list failed.
  saveGameIconInfo(info);
}

void InitAppService::initUpdate(const base::Json& clientUpdate, const base::Json& clientUpdateUrl,
                                const base::Json& clientMustUpdate) {
  base::UserDefaults& defaults = base::UserDefaults::standard();
  // A missing flag arrives as "" and reads 0, so it counts as "no update" and clears the address
  // and the forced mark left by an earlier answer.
  if (numberValue(clientUpdate) == 0) {
    defaults.removeObjectForKey("IOSURL");
    defaults.removeObjectForKey("IOSMUSTUPDATE");
    defaults.synchronize();
    return;
  }
  // Stored before any prompt appears, because the tap handler reads the address back from here.
  defaults.setObject("IOSURL", clientUpdateUrl);
  defaults.synchronize();
  const bool mustUpdate = boolValue(clientMustUpdate);
  TempData::sharedInstance().mustUpload = mustUpdate;
  defaults.setBool("IOSMUSTUPDATE", mustUpdate);
  defaults.synchronize();

  if (mustUpdate && TempData::sharedInstance().isHaveLogin()) return;  // the screens' gate takes over
  if (mustUpdate) {
    // The forced prompt gets no cancel title, only "确定"; the optional one below offers "取消" beside
    // the upgrade button.
    updateAlert_ = std::make_shared<ui::AlertView>(
        "提示", "由于版本过旧，您必须升级新版本才能继续使用Zorvi", weak_from_this(), std::nullopt,
        std::vector<std::string>{"确定"});
  } else {
    updateAlert_ = std::make_shared<ui::AlertView>("提示", "检测到新版本，您要升级吗?", weak_from_this(),
                                                   "取消", std::vector<std::string>{"立刻升级"});
  }
  updateAlert_->setTag(kUpdateAlertTag);
  updateAlert_->show();
}

void InitAppService::resetForTesting() {
  // Moving the pointer out first leaves updateAlert_ empty while the alert is being dismissed. The
  // cancel index is passed because clickedButtonAtIndex ignores it, so no page can open from here.
  if (auto alert = std::move(updateAlert_)) alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), false);
  updateAlert_.reset();
}

// Other alerts are told apart by their tag. Any button except cancel opens the stored address,
// provided one is stored and the system reports that it can open it.
void InitAppService::clickedButtonAtIndex(ui::AlertView& alert, int64_t buttonIndex) {
  if (alert.tag() != kUpdateAlertTag || buttonIndex == alert.cancelButtonIndex()) return;
  const std::optional<std::string> url = base::UserDefaults::standard().stringForKey("IOSURL");
  if (!url) return;
  const std::string address = ImageService::escapeAddress(*url);
  ui::Application& app = ui::Application::shared();
  if (app.canOpenURL(address)) app.openURL(address);
}

void InitAppService::initIsBindingCharacter(const base::Json& characters) {
  // A missing list comes in as "" rather than an array, so it counts as having no characters, just
  // like an empty one.
  if (characters.is_array() && !characters.empty()) {
    TempData::sharedInstance().isBindingRolesWithBool(true);
    return;
  }
  TempData::sharedInstance().isBindingRolesWithBool(false);
  ScreenFactory factory;
  {
    std::lock_guard lock(factoryMutex());
    // Copied under the lock and called after its release, so a factory that itself registers
    // another one does not deadlock.
    factory = bindingScreenFactory();
  }
  if (!factory) return;  // the characters' screens are not part of this program yet
  std::shared_ptr<ui::ViewController> screen = factory();
  ui::ViewController* current = Custom_tabbar::showTabBar().getCurrentController();
  // Nothing is presented when the factory returns null or the tab bar has no current screen.
  if (!screen || !current) return;
  current->presentViewController(std::make_shared<ui::NavigationController>(std::move(screen)), false, [] {});
}

void InitAppService::requestAllGameService(const base::Json& game) {
  const base::Json params = game.is_object() ? valueOrEmpty(game.value("gameParams", base::Json()), "commonParams")
                                             : base::Json();
  // A game without gameParams or commonParams ends here with no request. With id "2" and two
  // common parameters "a" and "b", the loop below asks twice, for ("2", "a") and ("2", "b").
  if (!params.is_array() || params.empty()) return;
  const std::string gameId = GameCommon::fieldText(game, "id");
  for (const base::Json& element : params)
    GameListManager::singleton().getGameInfoWithGameID(gameId, GameCommon::fieldText(element, "param"));
}

// Each table is written whole, so games no longer in the list drop out of it, and a dictionary
// without a list writes empty tables.
void InitAppService::saveGameIconInfo(const base::Json& info) {
  if (!info.is_object()) return;
  base::Json icons = base::Json::object();
  base::Json colours = base::Json::object();
  base::Json teams = base::Json::object();
  for (const base::Json& game : listOf(info)) {
    if (!game.is_object()) continue;
    const std::string id = GameCommon::fieldText(game, "id");
    // Game "2" is filed under "id2", "gameColor_2" and "gameTeamSuppert_2", and readers must build
    // the same keys. A field the game lacks is stored as ""; if an id occurs twice, the later game
    // wins.
    icons["id" + id] = valueOrEmpty(game, "img");
    colours["gameColor_" + id] = valueOrEmpty(game, "gameColor");
    teams["gameTeamSuppert_" + id] = valueOrEmpty(game, "isTeamSupport");
  }
  const std::filesystem::path documents = base::Folders::documents();
  base::Folders::ensure(documents);
  base::plist::writeFile(documents / kGameIconFile, icons);
  base::plist::writeFile(documents / kGameColorFile, colours);
  base::plist::writeFile(documents / kGameTeamFile, teams);
  // Posted after the three writes, so that observers reading the files in response find the new
  // tables.
  base::NotificationCenter::defaultCenter().post("MuploadTopColor");
}
