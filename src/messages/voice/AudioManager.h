#pragma once
// The small path operations of voice files shared by download, upload and playback.

#include <string>
#include <string_view>

class AudioManager {
 public:
  static AudioManager& singleton();

  AudioManager(const AudioManager&) = delete;
  AudioManager& operator=(const AudioManager&) = delete;

  // The text with every "/" replaced by "-".
  std::string changeStringWithString(std::string_view text) const;
  // When nothing exists at the path, creates the folder "voice" of the documents folder (every
  // caller passes that folder's path).
  void isHaveThisFolderWithFilePath(const std::string& path) const;

  // The folder "voice" of the documents folder.
  static std::string voiceFolder();
  // The local file of a voice key: the key with "/" made "-", inside the voice folder; "" when
  // that is no plain file name (empty, ".", "..", a NUL or a "\\"), so nothing outside the folder
  // is ever named.
  static std::string voiceFilePathForKey(std::string_view key);

 private:
  AudioManager() = default;
};
