// zorvi-servers: the stand-in application and chat servers the program runs against on this
// machine (loopback only).
//
//   zorvi-servers                      serves until interrupted
//   zorvi-servers --sign-in PHONE [--area-code CODE]
//                                      signs a program in as the account of that number: makes
//                                      a session and writes it into $ZORVI_HOME's settings
//
// Ports: $ZORVI_SERVERS_APP_PORT (18830), $ZORVI_SERVERS_CHAT_PORT (5222, the port the
// program's chat connection uses) and $ZORVI_SERVERS_CLOUD_PORT (18831, cloud storage: the
// program's $ZORVI_UPLOAD_HOST and $ZORVI_CLOUD_DOWNLOAD_URL); 0 takes a port the system chooses,
// printed at start. State: $ZORVI_SERVERS_HOME, else $XDG_DATA_HOME/zorvi-servers.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "base/Folders.h"
#include "serving/AccountBook.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "serving/SignInHome.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"

namespace {

constexpr uint16_t kDefaultAppPort = 18830;
constexpr uint16_t kDefaultChatPort = 5222;
constexpr uint16_t kDefaultCloudPort = 18831;

std::optional<uint16_t> portFromEnvironment(const char* name, uint16_t fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  const long port = std::strtol(value, &end, 10);
  if (*end != '\0' || port < 0 || port > 65535) {
    std::fprintf(stderr, "zorvi-servers: %s is not a port: %s\n", name, value);
    return std::nullopt;
  }
  return static_cast<uint16_t>(port);
}

void usage() {
  std::fprintf(stderr,
               "usage: zorvi-servers\n"
               "       zorvi-servers --sign-in PHONE [--area-code CODE]\n");
}

int signIn(const std::string& phone, const std::string& areaCode, uint16_t chatPort) {
  const std::filesystem::path state = serving::StandInServers::defaultStateFolder();
  const std::filesystem::path resources = serving::StandInServers::defaultResources();
  const base::Json accounts = serving::StandInServers::loadResource(resources, "accounts.json");
  const base::Json settings = serving::StandInServers::loadResource(resources, "settings.json");
  serving::ServingStore store(state);
  serving::AccountBook book(store, accounts.value("accounts", base::Json::array()));
  const auto home = serving::signInHome(book, phone, areaCode, chatPort,
                                        settings.value("chatDomain", std::string("chat.zorvi")));
  if (!home) {
    std::fprintf(stderr, "zorvi-servers: no account has the number %s\n", phone.c_str());
    return 1;
  }
  std::printf("userid %s\ntoken %s\nhome %s\n", home->userId.c_str(), home->token.c_str(),
              base::Folders::home().c_str());
  return 0;
}

int serve(uint16_t appPort, uint16_t chatPort, uint16_t cloudPort) {
  // The signals are taken by sigwait below; every thread started later inherits the mask.
  sigset_t stops;
  sigemptyset(&stops);
  sigaddset(&stops, SIGINT);
  sigaddset(&stops, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stops, nullptr);

  serving::StandInServers::Options options;
  options.appPort = appPort;
  options.chatPort = chatPort;
  options.cloudPort = cloudPort;
  options.sms = [](const std::string& areaCode, const std::string& phone, const std::string& code) {
    std::printf("SMS code for %s %s: %s\n", areaCode.c_str(), phone.c_str(), code.c_str());
    std::fflush(stdout);
  };
  serving::StandInServers servers(std::move(options));
  std::printf(
      "application server: %s (ZORVI_APP_SERVER)\nchat server: 127.0.0.1:%u (domain %s)\n"
      "cloud storage: %s (ZORVI_UPLOAD_HOST), %s (ZORVI_CLOUD_DOWNLOAD_URL)\n"
      "state folder: %s\n",
      servers.app().baseUrl().c_str(), servers.chat().port(), servers.chat().domain().c_str(),
      servers.cloud().uploadHost().c_str(), servers.cloud().downloadUrl().c_str(),
      servers.stateFolder().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stops, &signal);
  std::printf("zorvi-servers: stopped\n");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const auto appPort = portFromEnvironment("ZORVI_SERVERS_APP_PORT", kDefaultAppPort);
  const auto chatPort = portFromEnvironment("ZORVI_SERVERS_CHAT_PORT", kDefaultChatPort);
  const auto cloudPort = portFromEnvironment("ZORVI_SERVERS_CLOUD_PORT", kDefaultCloudPort);
  if (!appPort || !chatPort || !cloudPort) return 2;

  std::string phone;
  std::string areaCode;
  bool signingIn = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--sign-in" && i + 1 < argc) {
      signingIn = true;
      phone = argv[++i];
    } else if (argument == "--area-code" && i + 1 < argc) {
      areaCode = argv[++i];
    } else {
      usage();
      return argument == "--help" ? 0 : 2;
    }
  }
  try {
    if (signingIn) return signIn(phone, areaCode, *chatPort);
    if (!areaCode.empty()) {
      usage();
      return 2;
    }
    return serve(*appPort, *chatPort, *cloudPort);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "zorvi-servers: %s\n", error.what());
    return 1;
  }
}
