/*
 * Keeps one shared set of device and app facts that can be read and replaced from several threads.
 * Getters copy a value under the lock of the state and setters replace it there, so no caller
 * holds a reference into it. The machine model is filled in on first reading, and the version
 * number is worked out from the version text at each call.
 */
#include "device/DeviceInfo.h"

#include <charconv>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

#include <sys/utsname.h>

#include "BuildConfig.h"

namespace device {

struct DeviceInfo::State {
  mutable std::mutex mutex;
  bool notificationsAllowed = true;
  std::string advertisingIdentifier;
  std::string systemVersion = "8.0";
  // Unset means that the kernel has not been asked yet, unlike an empty text.
  std::optional<std::string> machineModel;
  std::string appBuildVersion = ZORVI_APP_BUILD_VERSION;
  std::string appShortVersion = ZORVI_APP_SHORT_VERSION;
};

namespace {

// The leading "major.minor" number of a version text, as the platform's doubleValue reads it:
// "8.0" → 8.0, "10.3.1" → 10.3, "9" → 9.0; 0 when the text does not start with a digit.
double leadingVersionNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  size_t start = i;
  auto isDigit = [&](size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  while (isDigit(i)) ++i;
  // The point counts only with a digit behind it, so "9." reads as 9.0. isDigit() checks the
  // bound, so i + 1 may lie past the end.
  if (i < text.size() && text[i] == '.' && isDigit(i + 1)) {
    ++i;
    while (isDigit(i)) ++i;
  }
  if (i == start) return 0.0;
  double value = 0.0;
  // Only the characters found above are handed over, and from_chars ignores the locale, so the
  // point is the decimal sign everywhere.
  auto result =
      std::from_chars(text.data() + start, text.data() + i, value, std::chars_format::fixed);
  return result.ec == std::errc() ? value : 0.0;
}

}  // namespace

DeviceInfo::DeviceInfo() : state_(new State) {}

DeviceInfo& DeviceInfo::shared() {
  // Created once (thread-safe static initialisation) and never destroyed.
  static DeviceInfo* instance = new DeviceInfo;
  return *instance;
}

bool DeviceInfo::notificationsAllowed() const {
  std::lock_guard lock(state_->mutex);
  return state_->notificationsAllowed;
}

void DeviceInfo::setNotificationsAllowed(bool allowed) {
  std::lock_guard lock(state_->mutex);
  state_->notificationsAllowed = allowed;
}

std::string DeviceInfo::advertisingIdentifier() const {
  std::lock_guard lock(state_->mutex);
  return state_->advertisingIdentifier;
}

void DeviceInfo::setAdvertisingIdentifier(std::string identifier) {
  std::lock_guard lock(state_->mutex);
  state_->advertisingIdentifier = std::move(identifier);
}

std::string DeviceInfo::systemVersion() const {
  std::lock_guard lock(state_->mutex);
  return state_->systemVersion;
}

std::string DeviceInfo::machineModel() const {
  std::lock_guard lock(state_->mutex);
  // A failed uname() is kept as empty text and not tried again; a model set before the first
  // reading keeps the kernel from being asked.
  if (!state_->machineModel) {
    struct utsname names {};
    state_->machineModel = ::uname(&names) == 0 ? std::string(names.machine) : std::string();
  }
  return *state_->machineModel;
}

void DeviceInfo::setMachineModel(std::string model) {
  std::lock_guard lock(state_->mutex);
  state_->machineModel = std::move(model);
}

// systemVersion() takes the lock itself; holding the mutex around this call would deadlock.
double DeviceInfo::systemVersionNumber() const { return leadingVersionNumber(systemVersion()); }

// Text without a leading digit is taken too, and systemVersionNumber() then gives 0.
void DeviceInfo::setSystemVersion(std::string version) {
  std::lock_guard lock(state_->mutex);
  state_->systemVersion = std::move(version);
}

std::string DeviceInfo::appBuildVersion() const {
  std::lock_guard lock(state_->mutex);
  return state_->appBuildVersion;
}

std::string DeviceInfo::appShortVersion() const {
  std::lock_guard lock(state_->mutex);
  return state_->appShortVersion;
}

void DeviceInfo::setAppBuildVersion(std::string version) {
  std::lock_guard lock(state_->mutex);
  state_->appBuildVersion = std::move(version);
}

}  // namespace device
