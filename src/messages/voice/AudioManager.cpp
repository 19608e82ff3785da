/*
 * Maps voice keys to files in the "voice" folder under the documents folder and creates that
 * folder on demand.
 */
#include "messages/voice/AudioManager.h"

#include <filesystem>
#include <system_error>

#include "base/Folders.h"

AudioManager& AudioManager::singleton() {
  static AudioManager* manager = new AudioManager;
  return *manager;
}

std::string AudioManager::changeStringWithString(std::string_view text) const {
  std::string changed(text);
  for (char& c : changed) {
    if (c == '/') c = '-';
  }
  return changed;
}

void AudioManager::isHaveThisFolderWithFilePath(const std::string& path) const {
  std::error_code error;
  // The path only decides whether to act; the folder created is fixed, whatever path was given.
  if (std::filesystem::exists(path, error)) return;
  base::Folders::ensure(base::Folders::documents() / "voice");
}

std::string AudioManager::voiceFolder() { return (base::Folders::documents() / "voice").string(); }

std::string AudioManager::voiceFilePathForKey(std::string_view key) {
  // Slashes go first, so "a/b" becomes the single name "a-b" rather than a subfolder; a name
  // safeJoin refuses gives "".
  const auto joined =
      base::safeJoin(base::Folders::documents() / "voice", singleton().changeStringWithString(key));
  return joined ? joined->string() : std::string();
}
