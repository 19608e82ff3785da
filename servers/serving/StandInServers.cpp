#include "serving/StandInServers.h"

#include <cstdlib>
#include <stdexcept>

#include "base/Folders.h"
#include "serving/AccountBook.h"
#include "serving/MessageKeeper.h"
#include "serving/StandInChatServer.h"

namespace serving {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace

std::filesystem::path StandInServers::defaultStateFolder() {
  if (const std::string own = environment("ZORVI_SERVERS_HOME"); !own.empty()) return own;
  if (const std::string data = environment("XDG_DATA_HOME"); !data.empty())
    return std::filesystem::path(data) / "zorvi-servers";
  return std::filesystem::path(environment("HOME")) / ".local" / "share" / "zorvi-servers";
}

std::filesystem::path StandInServers::defaultResources() {
  return base::Folders::resources() / "servers";
}

base::Json StandInServers::loadResource(const std::filesystem::path& resources,
                                        const std::string& name) {
  const std::optional<std::string> text = base::readFile(resources / name);
  if (!text) throw std::runtime_error("missing resource " + (resources / name).string());
  std::optional<base::Json> parsed = base::parseJson(*text, false);
  if (!parsed) throw std::runtime_error("resource " + (resources / name).string() + " is not JSON");
  return std::move(*parsed);
}

StandInServers::StandInServers(Options options) : stateFolder_(options.stateFolder) {
  if (!base::Folders::ensure(stateFolder_))
    throw std::runtime_error("cannot make the state folder " + stateFolder_.string());
  // A folder made before (or by hand) becomes private too.
  std::filesystem::permissions(stateFolder_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  const base::Json accounts = loadResource(options.resources, "accounts.json");
  const base::Json games = loadResource(options.resources, "games.json");
  const base::Json settings = loadResource(options.resources, "settings.json");

  accounts_ =
      std::make_unique<AccountBook>(stateFolder_, accounts.value("accounts", base::Json::array()));
  keeper_ = std::make_unique<MessageKeeper>(stateFolder_);
  chat_ = std::make_unique<StandInChatServer>(
      *accounts_, *keeper_, settings.value("chatDomain", "chat.zorvi"), options.chatPort);
  StandInAppServer::Settings appSettings;
  appSettings.firstOpen = settings.value("firstOpen", base::Json::object());
  appSettings.games = games;
  appSettings.chatAddress = "127.0.0.1:" + std::to_string(chat_->port());
  appSettings.chatDomain = chat_->domain();
  app_ = std::make_unique<StandInAppServer>(*accounts_, std::move(appSettings),
                                            std::move(options.sms), options.appPort);
}

// The servers go before the books they read.
StandInServers::~StandInServers() {
  app_.reset();
  chat_.reset();
}

}  // namespace serving
