/*
 * Loads pictures by address into image views and keeps a state for each view with its running
 * load, its spinner and the recorded addresses and marks. The setters lead to netImageStart, which
 * shows a picture already held or the placeholder and starts a load whose callback touches the
 * view only while that load is still the current one. States are keyed by the view's address, so a
 * lookup also checks a weak pointer, and a growing table is swept of views that went. A load that
 * found no host leaves a closure behind, which a network change runs again. The table has no lock
 * and belongs to the main thread.
 */
#include "media/UIImageViewNetImage.h"

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "app/AppDelegate.h"
#include "base/NotificationCenter.h"
#include "base/RunLoop.h"
#include "base/UserDefaults.h"
#include "io/Reachability.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/Image.h"
#include "ui/ImageView.h"

namespace {

// What each view carries (main thread): its running load, its indicator and the two records.
struct NetImageState {
  // Tells whether the address used as key still belongs to the same view. Weak, so that the state
  // does not keep its view alive.
  std::weak_ptr<ui::View> view;
  // Null when nothing is running; a callback compares it with its own load to see whether it is
  // still current.
  std::shared_ptr<MImageDownloader::Load> load;
  std::shared_ptr<ui::ActivityIndicatorView> indicator;
  // This address and the mark below it belong to loads with an indicator, imageURL and
  // imageDownload to those without.
  std::optional<std::string> skippedImageURL;
  // "0" once a load is asked for, "1" when the download was withheld on mobile data; empty until a
  // load or the setter writes it.
  std::string imageDownloadSkipped;
  std::optional<std::string> imageURL;
  std::string imageDownload;
  // The last load, when it ended without its picture because the host could not be reached:
  // started again once the network is back while the view is in a window.
  std::function<void(ui::ImageView&)> again;
};

std::map<const ui::ImageView*, NetImageState>& netImageStates() {
  static auto* map = new std::map<const ui::ImageView*, NetImageState>;
  return *map;
}

// The view's state; a state left by another view that lived at the same address is dropped.
NetImageState* netImageFind(const ui::ImageView& view) {
  auto& all = netImageStates();
  auto found = all.find(&view);
  if (found == all.end()) return nullptr;
  // An expired pointer locks to null and so never matches. The view must already be owned by a
  // shared_ptr when its state is made: otherwise the stored pointer is empty and the next lookup
  // drops the state.
  if (found->second.view.lock().get() != &view) {
    if (found->second.load) found->second.load->cancel();
    all.erase(found);
    return nullptr;
  }
  // Points into the map, whose nodes do not move when others are added, so it holds until this
  // state is erased.
  return &found->second;
}

// The states of views that went: each one's load (if any) is cancelled and the state dropped
// (it would keep the URLs, an indicator and the view's own storage through its weak pointer).
void netImageDropGone() {
  auto& all = netImageStates();
  for (auto it = all.begin(); it != all.end();) {
    if (!it->second.view.expired()) {
      ++it;
      continue;
    }
    if (it->second.load) it->second.load->cancel();
    it = all.erase(it);
  }
}

NetImageState& netImageStateOf(ui::ImageView& view) {
  if (NetImageState* state = netImageFind(view)) return *state;
  // Past a size, the states of views gone are dropped; the next sweep waits for twice as many as
  // are left, so that a sweep costs a constant per view.
  static size_t sweepPast = UIImageViewNetImage::kTrackedViewsBeforeSweep;
  // The sweep runs before the new state is inserted, as a state whose weak pointer is not yet set
  // would look like that of a view gone. With 1,000 states left the next sweep waits for 2,000;
  // the lower bound keeps a nearly empty table from being swept for almost every new view.
  if (netImageStates().size() >= sweepPast) {
    netImageDropGone();
    sweepPast = std::max(UIImageViewNetImage::kTrackedViewsBeforeSweep, 2 * netImageStates().size());
  }
  NetImageState& state = netImageStates()[&view];
  state.view = view.weak_from_this();
  return state;
}

// The monitor given to setReachability; null until then.
std::shared_ptr<io::Reachability>& netImageMonitor() {
  static auto* kept = new std::shared_ptr<io::Reachability>;
  return *kept;
}

}  // namespace

// Views already gone count too, until a sweep or a lookup at their address drops them.
size_t UIImageViewNetImage::trackedViewCount() { return netImageStates().size(); }

// Asks the monitor that was set, then the app's own, and reads the system's status only when there
// is neither.
io::NetworkStatus UIImageViewNetImage::currentNetworkStatus() {
  if (const auto& reachability = netImageMonitor()) return reachability->currentReachabilityStatus();
  if (AppDelegate* app = AppDelegate::shared(); app && app->reach) return app->reach->currentReachabilityStatus();
  return io::Reachability::readSystemStatus();
}

namespace {

// Declared ahead because the calls form a circle: a failed load starts the watch, the watch runs
// the retries, and a retry goes back to netImageStart.
void netImageWatchNetwork();

void netImageRemoveIndicator(NetImageState& state) {
  // The indicator is taken off the view but stays in the state, so the next load can show it
  // again.
  if (!state.indicator) return;
  state.indicator->stopAnimating();
  state.indicator->removeFromSuperview();
}

// The downloader's load, shared by the plain load and the load with indicator.
void netImageStart(ui::ImageView& view, const UIImageViewNetImage::ImageUrl& url,
                   std::shared_ptr<ui::Image> placeholder, uint32_t options,
                   UIImageViewNetImage::Progress progress, UIImageViewNetImage::Completed completed) {
  NetImageState& state = netImageStateOf(view);
  // This load takes the place of the one waiting for the network, so the old retry must not run
  // later over the new picture.
  state.again = nullptr;
  // With a delayed placeholder, the view keeps its present picture while loading and gets the
  // placeholder only if the load brings none.
  const bool delayed = (options & UIImageViewNetImage::kDelayPlaceholder) != 0;
  if (!url || url->empty()) {
    // Nothing to load: the placeholder, and the empty-address error on the main queue.
    view.setImage(placeholder);
    if (completed) {
      // Posted instead of called here, so the completion does not run while the caller is still
      // inside the setter.
      const std::string address = url.value_or(std::string());
      base::RunLoop::main().post([completed, address] {
        completed(nullptr, UIImageViewNetImage::kEmptyAddressError, UIImageViewNetImage::CacheType::None, address);
      });
    }
    return;
  }
  // A picture already held (in memory or on disk) shows at once, so that a view drawn now is
  // drawn with it; the load below then hands the same picture over.
  const bool avoidSet = (options & UIImageViewNetImage::kAvoidSetImage) != 0;
  // With kAvoidSetImage the view is given no loaded picture, neither now nor at the end; the
  // caller gets it through completed. The placeholder is still set unless it is delayed.
  std::shared_ptr<ui::Image> held = avoidSet ? nullptr : MImageDownloader::diskImageForURL(*url);
  if (held) {
    view.setImage(held);
  } else if (!delayed) {
    view.setImage(placeholder);
  }
  std::weak_ptr<ui::View> weak = view.weak_from_this();
  // Serves only as a key for erasing the state after the view is gone, and is never dereferenced.
  const ui::ImageView* key = &view;
  // Filled after loadImage returns, so the callback can tell its own load from a later one. Weak,
  // so that the callback does not keep the load alive.
  auto slot = std::make_shared<std::weak_ptr<MImageDownloader::Load>>();
  state.load = MImageDownloader::sharedDownloader().loadImage(
      *url, progress,
      [weak, key, slot, placeholder, delayed, avoidSet, options, progress, completed](const MImageDownloader::Result& result) {
        auto target = std::static_pointer_cast<ui::ImageView>(weak.lock());
        // A callback whose load was replaced returns without calling completed. When the view
        // itself is gone, its state is erased and completed still gets the result.
        if (target) {
          NetImageState* state = netImageFind(*target);
          if (!state || state->load != slot->lock()) return;  // another load took the view over
          // Cleared before completed runs, so isLoading is already false there and the completion
          // may start another load on the same view.
          state->load.reset();
          netImageRemoveIndicator(*state);
          if (result.image) {
            if (!avoidSet) target->setImage(result.image);
          } else if (delayed) {
            target->setImage(placeholder);
          }
          // A download that found no host (no answer, or the host out of reach) is asked again
          // once the network is back; a refused address or a file that is no picture is not.
          if (!result.image && result.errorCode && (*result.errorCode == 0 || *result.errorCode >= 500)) {
            // Codes 0 and 503 lead here, while 404 or no code at all does not. The closure takes
            // the view as a parameter because holding it would keep the view alive through its own
            // state.
            const std::string address = result.url;
            state->again = [address, placeholder, options, progress, completed](ui::ImageView& view) {
              netImageStart(view, address, placeholder, options, progress, completed);
            };
            netImageWatchNetwork();
          }
          target->setNeedsLayout();
        } else {
          netImageStates().erase(key);
        }
        if (completed) completed(result.image, result.errorCode, result.cacheType, result.url);
      });
  *slot = state.load;
}

// Once the network is back, the views in a window whose picture found no host ask again.
void netImageRetryUnreached() {
  // The notification tells of any change, the loss of the network included, and then there is
  // nothing to retry.
  if (UIImageViewNetImage::currentNetworkStatus() == io::NetworkStatus::NotReachable) return;
  // Collected first because a retry can change the table being walked; the strong pointers keep
  // the views alive until their turn.
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (auto& [key, state] : netImageStates()) {
    if (!state.again || state.load) continue;
    auto view = std::static_pointer_cast<ui::ImageView>(state.view.lock());
    // A view outside a window keeps its closure and is looked at again at the next network change.
    if (view && view->window() != nullptr) views.push_back(view);
  }
  for (const auto& view : views) {
    // Looked up afresh, so that whatever an earlier retry changed is seen as it is now.
    NetImageState* state = netImageFind(*view);
    if (!state || !state->again) continue;
    // Moved out before the call: netImageStart clears the state's closure and would otherwise
    // destroy it while it is running.
    auto again = std::move(state->again);
    state->again = nullptr;
    again(*view);
  }
}

void netImageWatchNetwork() {
  // The first load that finds no host registers the observer and later ones find it in place, so
  // one network change causes one pass over the views.
  static bool watching = false;
  if (watching) return;
  watching = true;
  // Owned, so that it outlives the clearing of the observers without an owner.
  static const char owner = 0;
  base::NotificationCenter::defaultCenter().addObserver(
      &owner, io::Reachability::kReachabilityChangedNotification, nullptr,
      [](const base::Notification&) { netImageRetryUnreached(); });
}

}  // namespace

// The short forms fill in what is missing and pass false for needDownload, so they load on mobile
// data whatever the user's setting says.
void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url) {
  setImageWithURL(view, url, nullptr, 0, nullptr, nullptr, false, false);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder) {
  setImageWithURL(view, url, std::move(placeholder), 0, nullptr, nullptr, false, false);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, uint32_t options) {
  setImageWithURL(view, url, std::move(placeholder), options, nullptr, nullptr, false, false);
}

void UIImageViewNetImage::setImageWithURLCompleted(ui::ImageView& view, const ImageUrl& url, Completed completed) {
  setImageWithURL(view, url, nullptr, 0, nullptr, std::move(completed), false, false);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, Completed completed) {
  setImageWithURL(view, url, std::move(placeholder), 0, nullptr, std::move(completed), false, false);
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                          Completed completed) {
  setImageWithURL(view, url, std::move(placeholder), options, nullptr, std::move(completed), false, false);
}

// The forms with needDownload let the caller ask for the mobile data check made in the full form
// below, and choose whether an indicator shows.
void UIImageViewNetImage::setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url, bool needDownload,
                                                      bool usingActivityIndicatorStyle) {
  setImageWithURL(view, url, nullptr, 0, nullptr, nullptr, needDownload, usingActivityIndicatorStyle);
}

void UIImageViewNetImage::setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                                      std::shared_ptr<ui::Image> placeholder, bool needDownload,
                                                      bool usingActivityIndicatorStyle) {
  setImageWithURL(view, url, std::move(placeholder), 0, nullptr, nullptr, needDownload,
                  usingActivityIndicatorStyle);
}

void UIImageViewNetImage::setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                                      std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                                      bool needDownload, bool usingActivityIndicatorStyle) {
  setImageWithURL(view, url, std::move(placeholder), options, nullptr, nullptr, needDownload,
                  usingActivityIndicatorStyle);
}

void UIImageViewNetImage::setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                                      Completed completed, bool needDownload,
                                                      bool usingActivityIndicatorStyle) {
  setImageWithURL(view, url, nullptr, 0, nullptr, std::move(completed), needDownload, usingActivityIndicatorStyle);
}

void UIImageViewNetImage::setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                                      std::shared_ptr<ui::Image> placeholder,
                                                      Completed completed, bool needDownload,
                                                      bool usingActivityIndicatorStyle) {
  setImageWithURL(view, url, std::move(placeholder), 0, nullptr, std::move(completed), needDownload,
                  usingActivityIndicatorStyle);
}

void UIImageViewNetImage::setImageWithURLNeedDownload(ui::ImageView& view, const ImageUrl& url,
                                                      std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                                      Completed completed, bool needDownload,
                                                      bool usingActivityIndicatorStyle) {
  setImageWithURL(view, url, std::move(placeholder), options, nullptr, std::move(completed), needDownload,
                  usingActivityIndicatorStyle);
}

// Decides whether to load at all. The old load is stopped first, so even when the new one is
// withheld, the old picture cannot arrive later.
void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                          Progress progress, Completed completed, bool needDownload,
                                          bool usingActivityIndicatorStyle) {
  cancelCurrentImageLoad(view);
  NetImageState& state = netImageStateOf(view);
  // The indicator flag picks which of the two records is written; the load called further down
  // writes the same values again.
  std::string& flag = usingActivityIndicatorStyle ? state.imageDownloadSkipped : state.imageDownload;
  (usingActivityIndicatorStyle ? state.skippedImageURL : state.imageURL) = url;
  flag = "0";
  // All three must hold to withhold the download: the caller asked for the check, the network is
  // mobile data and autoDownloadImage is off. On Wi-Fi the same call loads as usual.
  if (needDownload && currentNetworkStatus() == io::NetworkStatus::ReachableViaWWAN &&
      !base::UserDefaults::standard().boolForKey("autoDownloadImage")) {
    // A picture on disk costs no traffic, so it is shown and the mark stays "0". Neither this way
    // out nor the next calls completed.
    if (auto kept = MImageDownloader::diskImageForURL(url.value_or(std::string()))) {
      view.setImage(kept);
      return;
    }
    // The address was recorded above, so mark and address together tell what was withheld and let
    // a later call fetch it.
    flag = "1";
    view.setImage(ui::Image::named("download_placeholder.png"));
    return;
  }
  if (usingActivityIndicatorStyle) {
    setImageWithURLUsingActivityIndicatorStyle(view, url, std::move(placeholder), options, std::move(progress),
                                               std::move(completed), ui::ActivityIndicatorViewStyle::White);
  } else {
    setImageWithURL(view, url, std::move(placeholder), options, std::move(progress), std::move(completed));
  }
}

void UIImageViewNetImage::setImageWithURL(ui::ImageView& view, const ImageUrl& url,
                                          std::shared_ptr<ui::Image> placeholder, uint32_t options,
                                          Progress progress, Completed completed) {
  // Cancelling also takes down an indicator left by an earlier load, which this plain load would
  // not use.
  cancelCurrentImageLoad(view);
  NetImageState& state = netImageStateOf(view);
  state.imageURL = url;
  state.imageDownload = "0";
  netImageStart(view, url, std::move(placeholder), options, std::move(progress), std::move(completed));
}

void UIImageViewNetImage::setImageWithURLUsingActivityIndicatorStyle(
    ui::ImageView& view, const ImageUrl& url, std::shared_ptr<ui::Image> placeholder, uint32_t options,
    Progress progress, Completed completed, ui::ActivityIndicatorViewStyle style) {
  cancelCurrentImageLoad(view);
  NetImageState& state = netImageStateOf(view);
  state.skippedImageURL = url;
  state.imageDownloadSkipped = "0";
  // Without an address netImageStart returns before any load, and no callback would come to take
  // the indicator away.
  if (url && !url->empty()) {
    if (!state.indicator) state.indicator = std::make_shared<ui::ActivityIndicatorView>(style);
    auto indicator = state.indicator;
    // Centred for the bounds at this moment: a view 200 wide and 100 high puts it at 100, 50.
    indicator->setCenter(ui::Point{view.bounds().size.width / 2, view.bounds().size.height / 2});
    view.addSubview(indicator);
    // Put up before the load starts, so that the callback that removes it cannot come first.
    indicator->startAnimating();
  }
  netImageStart(view, url, std::move(placeholder), options, std::move(progress), std::move(completed));
}

void UIImageViewNetImage::setImageWithURLUsingActivityIndicatorStyle(ui::ImageView& view, const ImageUrl& url,
                                                                     std::shared_ptr<ui::Image> placeholder,
                                                                     ui::ActivityIndicatorViewStyle style) {
  setImageWithURLUsingActivityIndicatorStyle(view, url, std::move(placeholder), 0, nullptr, nullptr, style);
}

// Walks the view and everything below it, the root included. The set makes the result sorted and
// free of duplicates: two views loading the same address give one entry.
std::vector<std::string> UIImageViewNetImage::loadingURLsUnder(const ui::View& root) {
  std::set<std::string> urls;
  // Held in a std::function so that the lambda can call itself by name.
  std::function<void(const ui::View&)> walk = [&](const ui::View& view) {
    if (const auto* image = dynamic_cast<const ui::ImageView*>(&view)) {
      const NetImageState* state = netImageFind(*image);
      if (state && state->load && !state->load->url().empty()) urls.insert(state->load->url());
    }
    for (const auto& sub : view.subviews()) walk(*sub);
  };
  walk(root);
  return {urls.begin(), urls.end()};
}

// Calls then once every address has been answered. The picture handed over is ignored, so a failed
// load counts as well and does not hold up the rest.
void UIImageViewNetImage::whenPicturesHeld(const std::vector<std::string>& urls, std::function<void()> then) {
  if (urls.empty()) {
    if (then) then();
    return;
  }
  // Holds the full count before the first load starts, so an early answer cannot reach zero too
  // soon: three addresses go 3, 2, 1, 0. A repeated address is loaded and counted each time.
  // Shared, because the callbacks outlive this call.
  auto left = std::make_shared<size_t>(urls.size());
  for (const auto& url : urls) {
    MImageDownloader::sharedDownloader().loadImage(url, [left, then](const std::shared_ptr<ui::Image>&) {
      if (--*left == 0 && then) then();
    });
  }
}

// Stops the load and takes the indicator down, but leaves the shown picture and the recorded
// addresses and marks as they are. A view without a state is left without one.
void UIImageViewNetImage::cancelCurrentImageLoad(ui::ImageView& view) {
  NetImageState* state = netImageFind(view);
  if (!state) return;
  if (state->load) state->load->cancel();
  state->load.reset();
  netImageRemoveIndicator(*state);
}

bool UIImageViewNetImage::isLoading(const ui::ImageView& view) {
  const NetImageState* state = netImageFind(view);
  return state && state->load;
}

// The reading calls make no state: a view without one gives no address, or an empty mark.
UIImageViewNetImage::ImageUrl UIImageViewNetImage::skippedImageURL(const ui::ImageView& view) {
  const NetImageState* state = netImageFind(view);
  return state ? state->skippedImageURL : std::nullopt;
}

// The writing calls make a state if the view has none, which may set off a sweep; they neither
// start nor stop a load.
void UIImageViewNetImage::setSkippedImageURL(ui::ImageView& view, const ImageUrl& url) {
  netImageStateOf(view).skippedImageURL = url;
}

std::string UIImageViewNetImage::imageDownloadSkipped(const ui::ImageView& view) {
  const NetImageState* state = netImageFind(view);
  return state ? state->imageDownloadSkipped : std::string();
}

void UIImageViewNetImage::setImageDownloadSkipped(ui::ImageView& view, const std::string& mark) {
  netImageStateOf(view).imageDownloadSkipped = mark;
}

UIImageViewNetImage::ImageUrl UIImageViewNetImage::imageURL(const ui::ImageView& view) {
  const NetImageState* state = netImageFind(view);
  return state ? state->imageURL : std::nullopt;
}

std::string UIImageViewNetImage::imageDownload(const ui::ImageView& view) {
  const NetImageState* state = netImageFind(view);
  return state ? state->imageDownload : std::string();
}

// Changes where currentNetworkStatus looks from now on, and null goes back to the app's own
// monitor. Setting it starts no retry by itself.
void UIImageViewNetImage::setReachability(std::shared_ptr<io::Reachability> reachability) {
  netImageMonitor() = std::move(reachability);
}
