/*
 * Works out the playback position by arithmetic on the clock; nothing is decoded. position_ holds
 * where the current movement began and movingSince_ the clock at that moment, or -1 while the
 * position stands still. A one-shot timer marks the end, so code that starts movement or moves the
 * position during it schedules the timer again, and code that halts movement cancels it. The
 * playback state stays Playing through a stall, which is how resume() knows whether to move on.
 */
#include "media/FileVideoPlayer.h"

#include <algorithm>
#include <filesystem>

#include "base/Clock.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/Timer.h"

namespace media {

namespace {

// The file a content address names: a path, or a file:// address.
std::filesystem::path fileVideoPath(const std::string& url) {
  constexpr std::string_view kScheme = "file://";
  if (url.rfind(kScheme, 0) == 0) return url.substr(kScheme.size());
  return url;
}

}  // namespace

FileVideoPlayer::~FileVideoPlayer() { cancelEnd(); }

void FileVideoPlayer::setContentURL(const std::string& url) {
  stop();
  contentURL_ = url;
  prepared_ = false;
  stalled_ = false;
  length_ = 0;
  position_ = 0;
  resetState();
}

void FileVideoPlayer::prepareToPlay() {
  if (prepared_ || contentURL_.empty()) return;
  const auto text = base::readFile(fileVideoPath(contentURL_));
  if (!text) return;
  const auto description = base::parseJson(*text, false);
  if (!description || !description->is_object()) return;
  const base::Json& d = *description;
  const double length = d.value("duration", 0.0);
  width_ = d.value("width", 0);
  height_ = d.value("height", 0);
  if (d.contains("color") && d["color"].is_array() && d["color"].size() == 3) {
    for (size_t i = 0; i < 3; ++i) color_[i] = static_cast<unsigned char>(std::clamp(d["color"][i].get<int>(), 0, 255));
  }
  prepared_ = true;
  setLoadState(MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
  // The file is read once per address: prepared_ turns later calls away until setContentURL()
  // clears it.
  length_ = length;
  setDuration(length);
  setReadyForDisplay(true);
}

double FileVideoPlayer::currentPlaybackTime() const {
  if (movingSince_ < 0) return position_;
  // With length 10, position 4 and movement since 100, the clock at 103 gives 7; at 108 the sum is
  // 12 and the length caps it at 10, even if the end timer has not fired yet.
  return std::min(length_, position_ + (base::now() - movingSince_));
}

void FileVideoPlayer::freezePosition() {
  // The position must be read before movingSince_ is cleared, or the time moved so far would be
  // lost.
  position_ = currentPlaybackTime();
  movingSince_ = -1;
}

void FileVideoPlayer::scheduleEnd() {
  cancelEnd();
  // A weak reference, so that a pending end does not keep the player alive.
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  end_ = base::Timer::scheduled(std::max(0.0, length_ - position_), false, [weak](base::Timer&) {
    auto self = std::static_pointer_cast<FileVideoPlayer>(weak.lock());
    if (!self) return;
    self->end_.reset();
    self->movingSince_ = -1;
    self->position_ = self->length_;
    // Announced last, so that whoever hears of the stop already reads the final position.
    self->setPlaybackState(MoviePlaybackState::Stopped);
  });
}

void FileVideoPlayer::cancelEnd() {
  if (end_) end_->invalidate();
  end_.reset();
}

void FileVideoPlayer::play() {
  prepareToPlay();
  if (!prepared_) return;
  if (playbackState() == MoviePlaybackState::Playing) return;
  // Playing again from the end starts over.
  if (position_ >= length_) position_ = 0;
  if (!stalled_) {
    movingSince_ = base::now();
    scheduleEnd();
  }
  setPlaybackState(MoviePlaybackState::Playing);
}

void FileVideoPlayer::pause() {
  if (playbackState() != MoviePlaybackState::Playing) return;
  freezePosition();
  cancelEnd();
  setPlaybackState(MoviePlaybackState::Paused);
}

void FileVideoPlayer::stop() {
  cancelEnd();
  movingSince_ = -1;
  position_ = 0;
  if (prepared_) setPlaybackState(MoviePlaybackState::Stopped);
}

void FileVideoPlayer::setCurrentPlaybackTime(double seconds) {
  if (!prepared_) return;
  const bool moving = movingSince_ >= 0;
  position_ = std::clamp(seconds, 0.0, length_);
  // While moving, the clock base must follow the new position, and the end falls due at a
  // different time.
  if (moving) {
    movingSince_ = base::now();
    scheduleEnd();
  }
}

VideoFrame FileVideoPlayer::currentFrame() const {
  VideoFrame frame;
  if (!prepared_ || width_ <= 0 || height_ <= 0) return frame;
  frame.width = width_;
  frame.height = height_;
  frame.rgb.reserve(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3);
  for (int i = 0; i < width_ * height_; ++i) frame.rgb.append(reinterpret_cast<const char*>(color_), 3);
  return frame;
}

void FileVideoPlayer::stall() {
  if (!prepared_ || stalled_) return;
  stalled_ = true;
  if (movingSince_ >= 0) freezePosition();
  cancelEnd();
  setLoadState(MovieLoadStatePlayable | MovieLoadStateStalled);
}

void FileVideoPlayer::resume() {
  if (!stalled_) return;
  stalled_ = false;
  setLoadState(MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
  if (playbackState() == MoviePlaybackState::Playing) {
    movingSince_ = base::now();
    scheduleEnd();
  }
}

}  // namespace media
