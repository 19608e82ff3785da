// zorvi-servers: the stand-in application and chat servers the program runs against on this
// machine (loopback only).
//
//   zorvi-servers [--log FILE]         serves until interrupted; with --log its console goes to
//                                      FILE, which becomes FILE.1 at 8 MiB (and a new FILE begins;
//                                      the older ones move on, up to FILE.5)
//   zorvi-servers --sign-in PHONE [--area-code CODE]
//                                      signs a program in as the account of that number: makes
//                                      a session and writes it into $ZORVI_HOME's settings
//
// The SMS codes it makes are written to sms-codes.txt in the state folder, never to the console.
// Ports: $ZORVI_SERVERS_APP_PORT (18830), $ZORVI_SERVERS_CHAT_PORT (5222, the port the
// program's chat connection uses) and $ZORVI_SERVERS_CLOUD_PORT (18831, cloud storage: the
// program's $ZORVI_UPLOAD_HOST and $ZORVI_CLOUD_DOWNLOAD_URL) and $ZORVI_SERVERS_HISTORY_PORT
// (5380, the chat server's history of group messages: the program's $ZORVI_HISTORY_SERVER); 0
// takes a port the system chooses, printed at start. State: $ZORVI_SERVERS_HOME, else $XDG_DATA_HOME/zorvi-servers.

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "base/Folders.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/AccountBook.h"
#include "serving/ChatHistoryService.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "serving/SignInHome.h"
#include "serving/SmsCodeFile.h"
#include "serving/StandInChatServer.h"
#include "serving/StandInServers.h"

namespace {

constexpr uint16_t kDefaultAppPort = 18830;
constexpr uint16_t kDefaultChatPort = 5222;
constexpr uint16_t kDefaultCloudPort = 18831;
constexpr uint16_t kDefaultHistoryPort = 5380;
// The console file becomes "<file>.1" at this size; this many older files are kept, so that
// what a client made the servers write cannot push out the last minutes of the log.
constexpr size_t kLogRotateBytes = 8 * 1024 * 1024;
constexpr int kLogFilesKept = 5;

// Whether the console goes to a file (--log) rather than the terminal.
bool consoleInFile = false;

// A line of the console: to the terminal, or to the log file as it stands.
void say(const std::string& text) {
  if (consoleInFile) {
    base::log::line(text);
  } else {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
  }
}

void complain(const std::string& text) {
  if (consoleInFile) base::log::error(text);
  std::fprintf(stderr, "%s\n", text.c_str());
}

std::optional<uint16_t> portFromEnvironment(const char* name, uint16_t fallback) {
  const char* value = std::getenv(name);
  if (!value || !*value) return fallback;
  char* end = nullptr;
  const long port = std::strtol(value, &end, 10);
  if (*end != '\0' || port < 0 || port > 65535) {
    complain(std::string("zorvi-servers: ") + name + " is not a port: " + value);
    return std::nullopt;
  }
  return static_cast<uint16_t>(port);
}

void usage() {
  std::fprintf(stderr,
               "usage: zorvi-servers [--log FILE]\n"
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

int serve(uint16_t appPort, uint16_t chatPort, uint16_t cloudPort, uint16_t historyPort) {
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
  options.historyPort = historyPort;
  auto codes = std::make_shared<serving::SmsCodeFile>(options.stateFolder /
                                                      serving::SmsCodeFile::kFileName);
  options.sms = [codes](const std::string& areaCode, const std::string& phone,
                        const std::string& code) {
    if (!codes->record(areaCode, phone, code))
      base::log::error("app server: an SMS code could not be written to " + codes->file().string());
  };
  serving::StandInServers servers(std::move(options));
  say("application server: " + servers.app().baseUrl() + " (ZORVI_APP_SERVER)");
  say("chat server: 127.0.0.1:" + std::to_string(servers.chat().port()) + " (domain " +
      servers.chat().domain() + ")");
  say("cloud storage: " + servers.cloud().uploadHost() + " (ZORVI_UPLOAD_HOST), " +
      servers.cloud().downloadUrl() + " (ZORVI_CLOUD_DOWNLOAD_URL)");
  say("chat history: " + servers.history().baseUrl() + " (ZORVI_HISTORY_SERVER)");
  say("state folder: " + servers.stateFolder().string());
  say("SMS codes: " + codes->file().string());
  int signal = 0;
  sigwait(&stops, &signal);
  say("zorvi-servers: stopped");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string phone;
  std::string areaCode;
  std::string logFile;
  bool signingIn = false;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    if (argument == "--sign-in" && i + 1 < argc) {
      signingIn = true;
      phone = argv[++i];
    } else if (argument == "--area-code" && i + 1 < argc) {
      areaCode = argv[++i];
    } else if (argument == "--log" && i + 1 < argc) {
      logFile = argv[++i];
    } else {
      usage();
      return argument == "--help" ? 0 : 2;
    }
  }
  if (!logFile.empty()) {
    if (signingIn || !base::log::writeToFile(logFile, kLogRotateBytes, kLogFilesKept)) {
      if (!signingIn) std::fprintf(stderr, "zorvi-servers: cannot write %s\n", logFile.c_str());
      usage();
      return 2;
    }
    consoleInFile = true;
  }
  const auto appPort = portFromEnvironment("ZORVI_SERVERS_APP_PORT", kDefaultAppPort);
  const auto chatPort = portFromEnvironment("ZORVI_SERVERS_CHAT_PORT", kDefaultChatPort);
  const auto cloudPort = portFromEnvironment("ZORVI_SERVERS_CLOUD_PORT", kDefaultCloudPort);
  const auto historyPort = portFromEnvironment("ZORVI_SERVERS_HISTORY_PORT", kDefaultHistoryPort);
  if (!appPort || !chatPort || !cloudPort || !historyPort) return 2;
  try {
    if (signingIn) return signIn(phone, areaCode, *chatPort);
    if (!areaCode.empty()) {
      usage();
      return 2;
    }
    return serve(*appPort, *chatPort, *cloudPort, *historyPort);
  } catch (const std::exception& error) {
    complain(std::string("zorvi-servers: ") + error.what());
    return 1;
  }
}
