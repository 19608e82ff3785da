#pragma once
// The application's output volume, from 0 (silent) to 1 (full), which every video player plays
// at. A change is posted as kDidChangeNotification (no object) on the posting thread.

#include <mutex>

namespace media {

class OutputVolume {
 public:
  static constexpr const char* kDidChangeNotification = "OutputVolumeDidChange";
  static constexpr double kDefaultVolume = 1;

  static OutputVolume& shared();

  double volume() const;
  // Kept within 0 ... 1.
  void setVolume(double volume);
  // Back to the default, without a notification.
  void resetForTesting();

 private:
  OutputVolume() = default;

  mutable std::mutex mutex_;
  double volume_ = kDefaultVolume;
};

}  // namespace media
