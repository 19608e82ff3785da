/*
 * Takes a picture of the process-wide settings at program start and puts them back between test
 * cases. recordStartState() fills the one StartState, and resetProcessState() later restores from
 * it, so the recording has to come first. The reset drains the loops around the registered steps,
 * because queued work may still use what those steps and the later clearing take away. Steps added
 * through addResetStep() run in the order they were added.
 */
#include "support/ProcessReset.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "base/Clock.h"
#include "base/Date.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "device/DeviceInfo.h"
#include "io/Reachability.h"
#include "support/TestEnvironment.h"

extern char** environ;

namespace test {

namespace {

constexpr const char* kPrefix = "ZORVI_";

struct StartState {
  std::map<std::string, std::string> environment;  // the ZORVI_ variables
  bool notificationsAllowed = true;
  std::string advertisingIdentifier;
  std::string systemVersion;
  std::string appBuildVersion;
  std::string timeZone;
  std::string locale;
};

// Guards the list of steps, not the start state.
std::mutex gMutex;
std::vector<std::function<void()>>& steps() {
  // Allocated on first use and never freed, so that the list is there for static initialisers of
  // other units and is not destroyed before late users at exit.
  static auto* registered = new std::vector<std::function<void()>>;
  return *registered;
}
StartState& start() {
  static auto* state = new StartState;
  return *state;
}

std::map<std::string, std::string> zorviEnvironment() {
  std::map<std::string, std::string> found;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string text = *entry;
    if (text.rfind(kPrefix, 0) != 0) continue;
    const auto equals = text.find('=');
    if (equals == std::string::npos) continue;
    // Splits at the first equals sign, so a value may contain more of them: "ZORVI_A=b=c" gives
    // the name "ZORVI_A" and the value "b=c".
    found.emplace(text.substr(0, equals), text.substr(equals + 1));
  }
  return found;
}

void restoreEnvironment() {
  const auto& wanted = start().environment;
  // Walks a copy of the variables, since unsetenv changes the environ array itself. Variables the
  // case added are removed here, and those it changed or removed are set again below.
  for (const auto& [name, value] : zorviEnvironment())
    if (wanted.find(name) == wanted.end()) unsetenv(name.c_str());
  for (const auto& [name, value] : wanted) setenv(name.c_str(), value.c_str(), 1);
}

void restoreDevice() {
  auto& device = device::DeviceInfo::shared();
  const StartState& state = start();
  device.setNotificationsAllowed(state.notificationsAllowed);
  device.setAdvertisingIdentifier(state.advertisingIdentifier);
  device.setSystemVersion(state.systemVersion);
  device.setAppBuildVersion(state.appBuildVersion);
  base::setDeviceTimeZone(state.timeZone);
  base::setDeviceLocale(state.locale);
}

void clearUserDefaults() {
  auto& defaults = base::UserDefaults::standard();
  const base::Json all = defaults.dictionaryRepresentation();
  for (const auto& [key, value] : all.items()) defaults.removeObjectForKey(key);
}

// Empties the home folder but keeps it (its path is fixed for the whole process).
void emptyHome() {
  const std::filesystem::path home = temporaryHome();
  if (home.empty()) return;
  std::error_code error;
  // If the folder cannot be opened, the error code makes this an empty walk instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(home, error)) {
    std::error_code ignored;
    // An entry that cannot be removed is left behind and the next one is tried.
    std::filesystem::remove_all(entry.path(), ignored);
  }
}

}  // namespace

void addResetStep(std::function<void()> step) {
  std::lock_guard lock(gMutex);
  steps().push_back(std::move(step));
}

void recordStartState() {
  StartState& state = start();
  state.environment = zorviEnvironment();
  const auto& device = device::DeviceInfo::shared();
  state.notificationsAllowed = device.notificationsAllowed();
  state.advertisingIdentifier = device.advertisingIdentifier();
  state.systemVersion = device.systemVersion();
  state.appBuildVersion = device.appBuildVersion();
  state.timeZone = base::deviceTimeZone();
  state.locale = base::deviceLocale();
}

void resetProcessState() {
  // The addresses first: a case that took its servers' addresses away must not send what it
  // queued to the built-in hosts, past this machine.
  restoreEnvironment();
  // Work a case queued (saves, answers, posts) finishes before what it touches goes.
  base::drainAllLoops();
  std::vector<std::function<void()>> registered;
  {
    std::lock_guard lock(gMutex);
    // The steps run from a copy with the lock released, so a step may call addResetStep() without
    // deadlocking. What it adds runs from the next reset on.
    registered = steps();
  }
  for (const auto& step : registered) step();
  // The steps may have queued work of their own, which has to finish before the defaults and the
  // home folder are emptied.
  base::drainAllLoops();

  base::NotificationCenter::defaultCenter().removeObserversWithoutOwner();
  clearUserDefaults();
  emptyHome();
  // Restored a second time, because the drained work and the steps ran after the first time and
  // may have changed variables.
  restoreEnvironment();
  restoreDevice();
  io::Reachability::setSystemStatusForTesting(std::nullopt);
  clock().restartAt(kDefaultStartTime);
}

}  // namespace test
