/*
 * Ties one process-wide capture, one reusable file writer and the shared audio session into a
 * voice recording. startRecording takes the session, names a file, starts the capture and then
 * sets two timers on the main loop; stopRecording drops the timers, notes the stop time, ends the
 * capture and releases the session. The writer finishes the file on its own thread and calls
 * encapsulatingOver, which reports name and length to the delegate. The name, the dates and the
 * delegate therefore stay under mutex_, while the timers and the writer pointer are used without a
 * lock.
 */
#include "messages/voice/RecorderManager.h"

#include <fmt/format.h>

#include "base/Clock.h"
#include "base/Log.h"
#include "base/RunLoop.h"
#include "base/Timer.h"
#include "media/AudioInputQueue.h"
#include "media/AudioSession.h"
#include "messages/voice/Encapsulator.h"
#include "messages/voice/RawAudioDataRecorder.h"
#include "messages/voice/RecordingDelegate.h"

namespace {

// Made at the first recording and kept for the process.
struct ProcessRecorder {
  // Null until the first startRecording, so readers check it before use.
  std::unique_ptr<RawAudioDataRecorder> recorder;
  media::AudioQueueLevelMeterState levelMeter;
  // A token of 0 means that no listener was added; resetForTesting skips those.
  media::AudioSession::Token interruptionToken = 0;
  media::AudioSession::Token routeToken = 0;
  media::AudioSession::Token inputToken = 0;
};

// The state is allocated once and not deleted, so no destructor at process exit can take it away
// from a late callback.
ProcessRecorder& process() {
  static ProcessRecorder* state = new ProcessRecorder;
  return *state;
}

}  // namespace

RecorderManager& RecorderManager::sharedManager() {
  static RecorderManager* manager = new RecorderManager;
  return *manager;
}

// Hands out a strong reference, which keeps the delegate alive through the caller's report; null
// when it is unset or gone. The lock ends on return, so a delegate may call filename() or
// recordedTimeInterval() from inside a report without a deadlock.
std::shared_ptr<RecordingDelegate> RecorderManager::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void RecorderManager::setDelegate(std::weak_ptr<RecordingDelegate> delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = std::move(delegate);
}

std::string RecorderManager::filename() const {
  std::lock_guard lock(mutex_);
  return filename_;
}

bool RecorderManager::isRecording() const {
  return process().recorder && process().recorder->running.load();
}

// Runs when startRecording makes the recorder, not at each recording: a second run would add the
// listeners again and overwrite the tokens needed to remove them. The listeners may capture a bare
// this because the manager is not destroyed before the process ends.
void RecorderManager::setUpAudioSession() {
  auto& session = media::AudioSession::sharedInstance();
  auto& state = process();
  state.interruptionToken =
      session.addInterruptionListener([this](media::AudioSessionInterruption interruption) {
        // The recording ends as if the user let go: the file is finished and reported.
        if (interruption == media::AudioSessionInterruption::Begin && isRecording()) {
          stopRecording();
        }
      });
  if (!session.setCategory(media::AudioSessionCategory::PlayAndRecord)) {
    base::log::line("couldn't set audio category!");
  }
  state.routeToken = session.addRouteChangeListener([this](const base::Json& change) {
    // A change without an integer reason is treated as reason 0.
    int32_t reason = 0;
    const auto found = change.find(media::AudioSession::kRouteChangeReasonKey);
    if (found != change.end() && found->is_number_integer()) {
      reason = found->get<int32_t>();
    }
    // Setting the category can itself cause a route change, and startRecording sets it each time;
    // without this exception the manager could end its own recording.
    if (reason != media::kRouteChangeReasonCategoryChange && isRecording()) stopRecording();
  });
  const bool inputAvailable = session.isInputAvailable();
  (void)inputAvailable;
  // Changes of input availability are heard and ignored.
  state.inputToken = session.addInputAvailabilityListener([](bool) {});
  if (!session.setActive(true)) base::log::line("AudioSessionSetActive (true) failed");
}

void RecorderManager::startRecording() {
  auto& state = process();
  if (state.recorder && state.recorder->running.load()) {
    base::log::line("a recording is running; the start is refused");
    return;
  }
  // A file stopped a moment ago is finished and reported first, so that its end (which also
  // lets the session go) comes before this recording takes the session.
  if (encapsulator_) encapsulator_->finishStoppedRecording();
  auto& session = media::AudioSession::sharedInstance();
  session.setCategory(media::AudioSessionCategory::PlayAndRecord);
  session.setActive(true);
  // The recorder's absence marks the first start, so the listeners are added together with it.
  if (!state.recorder) {
    state.recorder = std::make_unique<RawAudioDataRecorder>();
    setUpAudioSession();
  }

  // One writer serves all recordings: the first start makes it and sets this manager as its
  // delegate, later ones only give it a new file name.
  const std::string name = Encapsulator::defaultFileName();
  if (encapsulator_) {
    encapsulator_->resetWithFileName(name);
  } else {
    encapsulator_ = std::make_shared<Encapsulator>(name);
    encapsulator_->setDelegete(this);
  }
  {
    // The name must be in place before the capture starts, because encapsulatingOver reads it from
    // the encoding thread.
    std::lock_guard lock(mutex_);
    filename_ = name;
  }

  base::log::debug(fmt::format("audio session category : {}",
                              media::audioSessionCategoryName(session.category())));
  // A failed start returns before a start time is set or a timer is made, so no level or timeout
  // reports follow from it.
  if (!StartRecord(*state.recorder, encapsulator_)) {
    if (auto listener = delegate()) listener->recordingFailed(name);
    return;
  }
  {
    std::lock_guard lock(mutex_);
    dateStartRecording_ = base::now();
  }
  // Timers of an earlier recording are ended first, or two sets would report side by side.
  if (timerLevelMeter_) timerLevelMeter_->invalidate();
  if (timerTimeout_) timerTimeout_->invalidate();
  // The meter timer repeats and the limit timer fires once: in 60 s, at 0.05 s each, that is about
  // 1200 level reports and one timeout.
  timerLevelMeter_ = base::Timer::scheduled(
      kLevelMeterInterval, true, [this](base::Timer&) { updateLevelMeter(); }, &base::RunLoop::main());
  timerTimeout_ = base::Timer::scheduled(
      kTimeout, false, [this](base::Timer&) { timeoutCheck(); }, &base::RunLoop::main());
}

void RecorderManager::stopRecording(bool cancel) {
  if (auto listener = delegate()) listener->recordingStopped();
  // The writer must hear of the cancel before StopRecord runs, since StopRecord hands over the
  // samples of the part-filled buffer unless the recording was cancelled.
  if (cancel && encapsulator_) encapsulator_->stopEncapsulating(true);
  if (timerLevelMeter_) timerLevelMeter_->invalidate();
  if (timerTimeout_) timerTimeout_->invalidate();
  timerLevelMeter_.reset();
  timerTimeout_.reset();
  {
    // Before the capture stops: the writer may end the file, and report its time, at once.
    std::lock_guard lock(mutex_);
    dateStopRecording_ = base::now();
  }
  if (process().recorder) StopRecord(*process().recorder);
  media::AudioSession::sharedInstance().setActive(false);
}

// A start at 100.0 and a stop at 103.5 give 3.5.
double RecorderManager::recordedTimeInterval() const {
  std::lock_guard lock(mutex_);
  if (!dateStartRecording_ || !dateStopRecording_) return 0;
  return *dateStopRecording_ - *dateStartRecording_;
}

void RecorderManager::encapsulatingOver() {
  std::string name;
  {
    // The lock covers just the copy. recordedTimeInterval() takes the same non-recursive mutex, so
    // holding it through the report would deadlock.
    std::lock_guard lock(mutex_);
    name = filename_;
  }
  if (auto listener = delegate()) {
    listener->recordingFinishedWithFileName(name, recordedTimeInterval());
  }
  media::AudioSession::sharedInstance().setActive(false);
}

// Nothing is measured while no delegate listens. If the queue is absent, the level from the last
// reading is reported again.
void RecorderManager::updateLevelMeter() {
  auto listener = delegate();
  if (!listener) return;
  auto& state = process();
  if (state.recorder && state.recorder->queue) {
    state.recorder->queue->currentLevelMeter(&state.levelMeter);
  }
  listener->levelMeterChanged(state.levelMeter.peakPower);
}

void RecorderManager::timeoutCheck() {
  if (auto listener = delegate()) listener->recordingTimeout();
  media::AudioSession::sharedInstance().setActive(false);
}

void RecorderManager::audioPlayerDidFinishPlaying() {
  media::AudioSession::sharedInstance().setActive(false);
}

void RecorderManager::resetForTesting() {
  // The delegate goes first, so nothing in the teardown below is reported to it.
  setDelegate({});
  if (timerLevelMeter_) timerLevelMeter_->invalidate();
  if (timerTimeout_) timerTimeout_->invalidate();
  timerLevelMeter_.reset();
  timerTimeout_.reset();
  auto& state = process();
  if (state.recorder) {
    // As in stopRecording, the cancel precedes StopRecord so that the remaining samples are not
    // written.
    if (encapsulator_) encapsulator_->stopEncapsulating(true);
    StopRecord(*state.recorder);
    state.recorder.reset();
  }
  auto& session = media::AudioSession::sharedInstance();
  // The listeners are removed while their tokens are still known; the next assignment sets the
  // tokens to 0 and makes the next start register afresh.
  for (auto token : {state.interruptionToken, state.routeToken, state.inputToken}) {
    if (token != 0) session.removeListener(token);
  }
  state = ProcessRecorder{};
  // Others may still share the writer, so it is cut off from the manager before this reference is
  // dropped.
  if (encapsulator_) encapsulator_->setDelegete(nullptr);
  encapsulator_.reset();
  // Locked only from here, because setDelegate above takes the same mutex.
  std::lock_guard lock(mutex_);
  filename_.clear();
  dateStartRecording_.reset();
  dateStopRecording_.reset();
}
