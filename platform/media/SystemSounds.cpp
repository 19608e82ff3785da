/*
 * Holds the one player of the process behind a mutex; current() builds the theme player when none
 * is set, so installing nullptr makes the next call build a fresh one.
 */
#include "media/SystemSounds.h"

#include <mutex>

#include "media/ThemeSystemSounds.h"

namespace media {

namespace {
std::mutex gMutex;
std::shared_ptr<SystemSounds> gInstalled;
}  // namespace

std::shared_ptr<SystemSounds> SystemSounds::current() {
  std::lock_guard lock(gMutex);
  if (!gInstalled) gInstalled = std::make_shared<ThemeSystemSounds>();
  return gInstalled;
}

void SystemSounds::install(std::shared_ptr<SystemSounds> sounds) {
  std::lock_guard lock(gMutex);
  gInstalled = std::move(sounds);
}

}  // namespace media
