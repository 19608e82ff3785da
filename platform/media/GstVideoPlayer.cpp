/*
 * Drives a playbin and turns its messages into the player's load state, duration and playback
 * state. prepareToPlay() builds the pipeline paused; a sync handler fills an inbox from the
 * posting threads, and a repeating timer empties it through pollBus(), where those messages take
 * effect. wantsPlaying_ keeps what the caller asked for and stalled_ whether buffering holds it
 * back; the pipeline is set to play only when the first is true and the second false. teardown()
 * undoes everything prepareToPlay() made, after which the next prepare builds a new pipeline.
 */
#include "media/GstVideoPlayer.h"

#include <gst/gst.h>

#include <deque>
#include <filesystem>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "base/Log.h"
#include "base/NotificationCenter.h"
#include "base/Timer.h"
#include "media/OutputVolume.h"

namespace media {

namespace {

void gstVideoPlayerInitialise() {
  // GStreamer must be initialised before its other calls, and players may be made many times, so
  // the first one does it for the process.
  static std::once_flag once;
  std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

// What the player reads of a pipeline message, copied on the thread that posted it.
struct BusEvent {
  GstMessageType type = GST_MESSAGE_UNKNOWN;
  int percent = 100;  // buffering
  std::string error;
};

// The pipeline's messages on their way to the main thread. GStreamer's streaming threads post
// them; the bus's sync handler copies what matters into this inbox under its own lock and drops
// the message where it was made, so that no message crosses a thread.
struct BusInbox {
  std::mutex mutex;
  std::deque<BusEvent> events;
};

// Runs on the thread that posts the message, so it touches nothing of the player and only the
// shared inbox. Kinds that pollBus() has no use for leave through the default case without taking
// the lock.
GstBusSyncReply takeBusMessage(GstBus*, GstMessage* message, gpointer data) {
  BusEvent event;
  event.type = GST_MESSAGE_TYPE(message);
  switch (event.type) {
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_EOS:
      break;
    case GST_MESSAGE_BUFFERING: {
      gint percent = 100;
      gst_message_parse_buffering(message, &percent);
      event.percent = percent;
      break;
    }
    case GST_MESSAGE_ERROR: {
      GError* error = nullptr;
      gst_message_parse_error(message, &error, nullptr);
      event.error = error ? error->message : "unknown";
      if (error) g_error_free(error);
      break;
    }
    default:
      return GST_BUS_DROP;
  }
  // The handler's data is a heap-allocated shared_ptr, hence the two dereferences: one for the
  // pointer to it, one for the inbox it shares.
  auto& inbox = **static_cast<std::shared_ptr<BusInbox>*>(data);
  std::lock_guard lock(inbox.mutex);
  inbox.events.push_back(std::move(event));
  return GST_BUS_DROP;
}

// GStreamer calls this when the handler is replaced or the bus goes away; it gives up the
// handler's share of the inbox.
void releaseBusInbox(gpointer data) { delete static_cast<std::shared_ptr<BusInbox>*>(data); }

}  // namespace

// Holds one reference each to the playbin, the picture sink and the bus, which teardown() gives
// back. The inbox is shared with the bus handler, so it outlives whichever of the two goes first.
struct GstVideoPlayer::Pipeline {
  GstElement* playbin = nullptr;
  GstElement* frames = nullptr;  // the sink that keeps the last picture
  GstBus* bus = nullptr;
  std::shared_ptr<BusInbox> inbox = std::make_shared<BusInbox>();
};

GstVideoPlayer::GstVideoPlayer() {
  gstVideoPlayerInitialise();
  base::NotificationCenter::defaultCenter().addObserver(this, OutputVolume::kDidChangeNotification, nullptr,
                                                        [this](const base::Notification&) { applyVolume(); });
}

GstVideoPlayer::~GstVideoPlayer() {
  base::NotificationCenter::defaultCenter().removeObserver(this);
  teardown();
}

std::string GstVideoPlayer::playableURI(const std::string& url) {
  if (url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0 || url.rfind("file://", 0) == 0) return url;
  if (url.empty() || url.find("://") != std::string::npos) return {};
  std::error_code error;
  const std::filesystem::path path = std::filesystem::absolute(url, error);
  if (error) return {};
  gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
  if (!uri) return {};
  std::string result = uri;
  g_free(uri);
  return result;
}

void GstVideoPlayer::teardown() {
  // The timer goes first, so that no poll is due for a pipeline that is being taken apart. Calling
  // this with no pipeline is harmless, as both setContentURL() and the destructor may do.
  if (busTimer_) busTimer_->invalidate();
  busTimer_.reset();
  if (!pipeline_) return;
  if (pipeline_->playbin) {
    // A change still under way (the flushing seek stop() makes, the first preroll) may have a new
    // request of the web source in flight. Stopped at that moment, the web source's session
    // thread (GStreamer 1.22 over libsoup 3) can crash as it closes that request's stream, so
    // the change is waited for, up to a bound, before the pipeline stops.
    gst_element_get_state(pipeline_->playbin, nullptr, nullptr,
                          static_cast<GstClockTime>(kTeardownWait * GST_SECOND));
    // An element must be in the NULL state before its last reference is dropped.
    gst_element_set_state(pipeline_->playbin, GST_STATE_NULL);
    gst_object_unref(pipeline_->playbin);
  }
  if (pipeline_->frames) gst_object_unref(pipeline_->frames);
  if (pipeline_->bus) {
    // Taking the handler off also runs releaseBusInbox().
    gst_bus_set_sync_handler(pipeline_->bus, nullptr, nullptr, nullptr);
    gst_object_unref(pipeline_->bus);
  }
  pipeline_.reset();
}

void GstVideoPlayer::setContentURL(const std::string& url) {
  // stop() comes before teardown() because it needs the pipeline to announce the stopped state;
  // the seek it starts is then waited for in teardown().
  stop();
  teardown();
  contentURL_ = url;
  stalled_ = false;
  wantsPlaying_ = false;
  resetState();
}

void GstVideoPlayer::applyVolume() {
  if (pipeline_ && pipeline_->playbin)
    g_object_set(pipeline_->playbin, "volume", OutputVolume::shared().volume(), nullptr);
}

void GstVideoPlayer::prepareToPlay() {
  if (pipeline_) return;
  const std::string uri = playableURI(contentURL_);
  if (uri.empty()) {
    if (!contentURL_.empty()) base::log::warn("media: a video address that cannot be played was refused");
    return;
  }
  GstElement* playbin = gst_element_factory_make("playbin", nullptr);
  if (!playbin) {
    base::log::warn("media: GStreamer has no playbin; the video cannot play");
    return;
  }
  pipeline_ = std::make_unique<Pipeline>();
  // A new element has a floating reference; sinking it makes this one the player's own, to be
  // released in teardown().
  pipeline_->playbin = GST_ELEMENT(gst_object_ref_sink(playbin));
  GError* error = nullptr;
  // The pictures are converted to RGB, the layout currentFrame() copies. sync=true makes the sink
  // hold each picture until its time, and enable-last-sample keeps the newest one readable. TRUE
  // gives the bin an input pad of its own for playbin to link to.
  GstElement* sink = gst_parse_bin_from_description(
      "videoconvert ! videoscale ! video/x-raw,format=RGB ! fakesink name=frames sync=true enable-last-sample=true",
      TRUE, &error);
  if (sink) {
    // The lookup returns a new reference, separate from the one the bin holds. If the bin could
    // not be built, frames stays null and currentFrame() returns an empty picture.
    pipeline_->frames = gst_bin_get_by_name(GST_BIN(sink), "frames");
    g_object_set(pipeline_->playbin, "video-sink", sink, nullptr);
  } else {
    base::log::warn(fmt::format("media: no picture sink: {}", error ? error->message : "unknown"));
  }
  // Freed apart from the branches above, since the parser can report an error and still return a
  // bin.
  if (error) g_error_free(error);
  g_object_set(pipeline_->playbin, "uri", uri.c_str(), nullptr);
  applyVolume();
  pipeline_->bus = gst_element_get_bus(pipeline_->playbin);
  // Installed before the state change below, so that the messages of the first preroll reach the
  // inbox. The handler gets its own shared_ptr, deleted by releaseBusInbox().
  gst_bus_set_sync_handler(pipeline_->bus, takeBusMessage, new std::shared_ptr<BusInbox>(pipeline_->inbox),
                           releaseBusInbox);
  // Pausing prerolls: the stream is opened and the first picture decoded, which ends in ASYNC_DONE
  // and makes the player ready without starting it.
  gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED);
  // The timer must not keep the player alive. The weak reference works only for a player owned by
  // a shared_ptr; otherwise it is empty and no message is ever read.
  std::weak_ptr<VideoPlayer> weak = weak_from_this();
  busTimer_ = base::Timer::scheduled(kBusPollInterval, true, [weak](base::Timer&) {
    if (auto self = std::static_pointer_cast<GstVideoPlayer>(weak.lock())) self->pollBus();
  });
}

void GstVideoPlayer::pollBus() {
  if (!pipeline_) return;
  std::deque<BusEvent> events;
  {
    std::lock_guard lock(pipeline_->inbox->mutex);
    // The whole queue is taken at once, so that the posting threads wait only for a swap and the
    // handling below runs without the lock.
    events.swap(pipeline_->inbox->events);
  }
  for (const BusEvent& event : events) {
    // A message handled below may tear the pipeline down (an observer stops the player).
    if (!pipeline_) return;
    switch (event.type) {
      case GST_MESSAGE_ASYNC_DONE:
      case GST_MESSAGE_DURATION_CHANGED: {
        gint64 length = 0;
        // The length may not be known yet, as with a live stream; the duration then stays as it
        // was until a later message.
        if (gst_element_query_duration(pipeline_->playbin, GST_FORMAT_TIME, &length) && length > 0)
          setDuration(static_cast<double>(length) / GST_SECOND);
        if (event.type == GST_MESSAGE_ASYNC_DONE) {
          // A preroll can finish while the network still holds back; the stalled load state must
          // then stand until buffering reaches 100.
          if (!stalled_) setLoadState(MovieLoadStatePlayable | MovieLoadStatePlaythroughOK);
          setReadyForDisplay(true);
        }
        break;
      }
      case GST_MESSAGE_BUFFERING: {
        const bool stalled = event.percent < 100;
        // Only a crossing of 100 counts: 40, 70, 100 stalls once at 40 and recovers once at 100.
        if (stalled != stalled_) {
          stalled_ = stalled;
          setLoadState(stalled ? (MovieLoadStatePlayable | MovieLoadStateStalled)
                               : (MovieLoadStatePlayable | MovieLoadStatePlaythroughOK));
          // While the network holds back the pipeline waits paused, then goes on.
          gst_element_set_state(pipeline_->playbin, stalled || !wantsPlaying_ ? GST_STATE_PAUSED : GST_STATE_PLAYING);
        }
        break;
      }
      case GST_MESSAGE_EOS:
        // Cleared so that a later buffering message cannot set the pipeline playing again after
        // the end. It rests paused, which keeps the last picture and lets play() seek back.
        wantsPlaying_ = false;
        gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED);
        setPlaybackState(MoviePlaybackState::Stopped);
        break;
      case GST_MESSAGE_ERROR:
        base::log::warn(fmt::format("media: the video failed: {}", event.error));
        break;
      default:
        break;
    }
  }
}

void GstVideoPlayer::play() {
  prepareToPlay();
  if (!pipeline_) return;
  wantsPlaying_ = true;
  // A stopped player within 0.05 seconds of the end starts over, since the reported position may
  // fall just short of the duration: with a duration of 10, from 9.95 on.
  if (playbackState() == MoviePlaybackState::Stopped && duration() > 0 && currentPlaybackTime() >= duration() - 0.05)
    setCurrentPlaybackTime(0);
  // During a stall only the wish is recorded and the state reads Playing; pollBus() starts the
  // pipeline once buffering is complete.
  if (!stalled_) gst_element_set_state(pipeline_->playbin, GST_STATE_PLAYING);
  setPlaybackState(MoviePlaybackState::Playing);
}

void GstVideoPlayer::pause() {
  if (!pipeline_ || playbackState() != MoviePlaybackState::Playing) return;
  wantsPlaying_ = false;
  gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED);
  setPlaybackState(MoviePlaybackState::Paused);
}

void GstVideoPlayer::stop() {
  wantsPlaying_ = false;
  if (!pipeline_) return;
  gst_element_set_state(pipeline_->playbin, GST_STATE_PAUSED);
  // The seek brings the position back to the start, and its flush discards what was already
  // queued. It completes on GStreamer's threads, so the position may take a moment to follow.
  gst_element_seek_simple(pipeline_->playbin, GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT), 0);
  setPlaybackState(MoviePlaybackState::Stopped);
}

double GstVideoPlayer::currentPlaybackTime() const {
  if (!pipeline_) return 0;
  gint64 position = 0;
  if (!gst_element_query_position(pipeline_->playbin, GST_FORMAT_TIME, &position) || position < 0) return 0;
  return static_cast<double>(position) / GST_SECOND;
}

void GstVideoPlayer::setCurrentPlaybackTime(double seconds) {
  if (!pipeline_) return;
  if (seconds < 0) seconds = 0;
  // An unknown duration is 0, and then no upper bound applies.
  if (duration() > 0 && seconds > duration()) seconds = duration();
  gst_element_seek_simple(pipeline_->playbin, GST_FORMAT_TIME,
                          static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_KEY_UNIT),
                          static_cast<gint64>(seconds * GST_SECOND));
}

VideoFrame GstVideoPlayer::currentFrame() const {
  VideoFrame frame;
  if (!pipeline_ || !pipeline_->frames) return frame;
  // The property read returns a reference of its own, released at the end, so the sink may replace
  // its last picture meanwhile.
  GstSample* sample = nullptr;
  g_object_get(pipeline_->frames, "last-sample", &sample, nullptr);
  if (!sample) return frame;
  GstCaps* caps = gst_sample_get_caps(sample);
  GstBuffer* buffer = gst_sample_get_buffer(sample);
  gint width = 0;
  gint height = 0;
  if (caps && buffer && gst_caps_get_size(caps) > 0) {
    const GstStructure* structure = gst_caps_get_structure(caps, 0);
    gst_structure_get_int(structure, "width", &width);
    gst_structure_get_int(structure, "height", &height);
    GstMapInfo map;
    if (width > 0 && height > 0 && gst_buffer_map(buffer, &map, GST_MAP_READ)) {
      // RGB rows are padded to whole 4-byte words.
      const size_t row = static_cast<size_t>(width) * 3;
      // Rounds up to a multiple of 4: a width of 5 gives a row of 15 bytes and a stride of 16.
      const size_t stride = (row + 3) & ~static_cast<size_t>(3);
      // The last row may come without its padding: two rows of width 5 need 16 + 15 = 31 bytes. A
      // smaller buffer leaves the frame empty. The copy drops the padding, so frame.rgb is tightly
      // packed.
      if (map.size >= stride * static_cast<size_t>(height - 1) + row) {
        frame.width = width;
        frame.height = height;
        frame.rgb.reserve(row * static_cast<size_t>(height));
        for (gint y = 0; y < height; ++y)
          frame.rgb.append(reinterpret_cast<const char*>(map.data) + stride * static_cast<size_t>(y), row);
      }
      gst_buffer_unmap(buffer, &map);
    }
  }
  gst_sample_unref(sample);
  return frame;
}

}  // namespace media
