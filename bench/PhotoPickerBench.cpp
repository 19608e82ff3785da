// Opening the photo picker on an album of 500 camera photos of 12 megapixels (4000 × 3000 JPEG):
// from the picker's building until the grid of the newest photos is on screen with every visible
// cell's thumbnail, the album list and the album button filled. Side by side, the bare libraries
// doing the least work the same screen needs: the folder listed and sorted newest first with the
// standard library, and the visible thumbnails decoded at their drawn size with gdk-pixbuf on as
// many threads as the program's global queue. "screen_ms" is the part until the grid's cells are
// laid out (the thumbnails then come in); "ratio" is the bare time over ours (1.0: as fast).
// "cpu_ms" and "bare_cpu_ms" are the processor time all threads of each side took: on a machine
// that others load, the wall times stretch while these stay.
// Every repetition starts from the same state: a new picker, the library's lists dropped, nothing
// queued; the photos stay in the page cache for both sides alike.

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "base/Folders.h"
#include "base/Queue.h"
#include "MainLoopWait.h"
#include "base/RunLoop.h"
#include "device/PhotoLibrary.h"
#include "media/PhotoLibraryHelper.h"
#include "media/PhotoPickerCell.h"
#include "media/PhotoPickerController.h"
#include "ui/Button.h"
#include "ui/CollectionView.h"
#include "ui/ImageView.h"
#include "ui/TableView.h"
#include "ui/Window.h"

namespace photo_picker_bench {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kPhotos = 500;
// Distinct pictures among them (each written again under further names).
constexpr int kDistinct = 10;
constexpr int kWidth = 4000;
constexpr int kHeight = 3000;
// The visible cells' thumbnails are drawn at twice a cell's side: (320 - 2) / 3 points.
constexpr int kDrawnSide = 212;

double msSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of all the process's threads so far, in milliseconds.
double processCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) * 1e-3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

// A camera-like picture: colour gradients with fine texture, so that it compresses as photos do.
std::string cameraPhoto(int seed) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, FALSE, 8, kWidth, kHeight);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  unsigned noise = 2166136261u + static_cast<unsigned>(seed);
  for (int y = 0; y < kHeight; ++y) {
    guchar* row = pixels + static_cast<size_t>(y) * static_cast<size_t>(stride);
    for (int x = 0; x < kWidth; ++x) {
      noise = noise * 1664525u + 1013904223u;
      const int grain = static_cast<int>(noise >> 28) - 8;
      row[x * 3 + 0] = static_cast<guchar>(std::clamp((x * 255 / kWidth + seed * 23) % 256 + grain, 0, 255));
      row[x * 3 + 1] = static_cast<guchar>(std::clamp((y * 255 / kHeight + seed * 41) % 256 + grain, 0, 255));
      row[x * 3 + 2] = static_cast<guchar>(std::clamp(((x + y) * 255 / (kWidth + kHeight)) + grain, 0, 255));
    }
  }
  gchar* buffer = nullptr;
  gsize size = 0;
  gdk_pixbuf_save_to_buffer(pixbuf, &buffer, &size, "jpeg", nullptr, "quality", "90", nullptr);
  g_object_unref(pixbuf);
  std::string bytes(buffer, size);
  g_free(buffer);
  return bytes;
}

// The library's root: one album folder of the photos, made once per run and removed at its end.
class PhotoFolder {
 public:
  PhotoFolder() : root_(base::Folders::temporary() / "bench-photo-library") {
    const fs::path album = root_ / "相机";
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    base::Folders::ensure(album);
    std::vector<std::string> distinct;
    for (int i = 0; i < kDistinct; ++i) distinct.push_back(cameraPhoto(i));
    for (int i = 0; i < kPhotos; ++i) {
      const fs::path file = album / ("IMG_" + std::to_string(1000 + i) + ".jpg");
      base::writeFileAtomically(file, distinct[static_cast<size_t>(i % kDistinct)]);
      fs::last_write_time(file, fs::file_time_type(std::chrono::hours(480000) + std::chrono::minutes(i)));
    }
  }
  ~PhotoFolder() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  const fs::path& root() const { return root_; }
  fs::path album() const { return root_ / "相机"; }

 private:
  fs::path root_;
};

const PhotoFolder& photoFolder() {
  static PhotoFolder folder;
  return folder;
}

bool thumbnailsShown(ui::CollectionView& grid) {
  const auto cells = grid.visibleCells();
  if (cells.empty()) return false;
  for (const auto& cell : cells) {
    if (!std::static_pointer_cast<PhotoPickerCell>(cell)->ivPhoto()->image()) return false;
  }
  return true;
}

struct OursTimes {
  double screenMs = 0;
  double shownMs = 0;
  size_t cells = 0;
};

// The picker built on a window until the visible thumbnails are shown.
OursTimes openPicker() {
  OursTimes times;
  auto window = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  const auto start = Clock::now();
  auto picker = std::make_shared<PhotoPickerController>();
  picker->setNResultType(0);
  picker->setNMaxCount(9);
  picker->setNColumnCount(3);
  window->setRootViewController(picker);
  window->makeKeyAndVisible();
  bool laidOut = false;
  bench_support::MainLoopWait wait;
  while (true) {
    window->layoutIfNeeded();
    auto& grid = *picker->cvPhotoList();
    if (!laidOut && !grid.visibleCells().empty() && picker->tvAlbumList()->numberOfRows(0) > 0) {
      laidOut = true;
      times.screenMs = msSince(start);
    }
    if (laidOut && thumbnailsShown(grid)) break;
    wait.turn();
  }
  times.shownMs = msSince(start);
  times.cells = picker->cvPhotoList()->visibleCells().size();
  window->setHidden(true);
  return times;
}

// The same screen's work with the libraries alone: the album listed and sorted, the newest
// `cells` photos decoded at the drawn size on `threads` threads.
double bareOpen(const fs::path& album, size_t cells, unsigned threads) {
  const auto start = Clock::now();
  struct Entry {
    fs::file_time_type time;
    fs::path path;
  };
  std::vector<Entry> entries;
  for (const auto& entry : fs::directory_iterator(album)) entries.push_back({entry.last_write_time(), entry.path()});
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.time > b.time; });
  std::atomic<size_t> next{0};
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back([&] {
      for (size_t i = next++; i < cells && i < entries.size(); i = next++) {
        GdkPixbuf* thumbnail =
            gdk_pixbuf_new_from_file_at_scale(entries[i].path.c_str(), kDrawnSide, kDrawnSide, TRUE, nullptr);
        benchmark::DoNotOptimize(thumbnail);
        if (thumbnail) g_object_unref(thumbnail);
      }
    });
  }
  for (auto& worker : workers) worker.join();
  return msSince(start);
}

void BM_PhotoPickerOpensOnFiveHundredCameraPhotos(benchmark::State& state) {
  const PhotoFolder& folder = photoFolder();
  base::RunLoop::main().bindToCurrentThread();
  device::PhotoLibrary::setShared(std::make_shared<device::FolderPhotoLibrary>(folder.root()));
  const unsigned threads = std::max(2u, std::min(8u, std::thread::hardware_concurrency()));
  double screen = 0;
  double bare = 0;
  double ours = 0;
  double oursCpu = 0;
  double bareCpu = 0;
  size_t cells = 0;
  int turn = 0;
  for (auto _ : state) {
    // The same start for both sides: nothing queued, the library's lists dropped.
    base::drainAllLoops();
    PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
    OursTimes oursNow;
    double bareNow = 0;
    const auto oursSide = [&] {
      const double before = processCpuMs();
      oursNow = openPicker();
      base::drainAllLoops();
      oursCpu += processCpuMs() - before;
    };
    const auto bareSide = [&] {
      const double before = processCpuMs();
      // As many thumbnails as our side showed: in this repetition when it ran first, else in the
      // one before.
      bareNow = bareOpen(folder.album(), oursNow.cells != 0 ? oursNow.cells : cells, threads);
      bareCpu += processCpuMs() - before;
    };
    // The side that runs first meets colder caches: each takes that place in turn.
    if (turn++ % 2 == 0) {
      oursSide();
      bareSide();
    } else {
      bareSide();
      oursSide();
    }
    cells = oursNow.cells;
    state.SetIterationTime(oursNow.shownMs * 1e-3);
    ours += oursNow.shownMs;
    screen += oursNow.screenMs;
    bare += bareNow;
  }
  base::drainAllLoops();
  PhotoLibraryHelper::sharedPhotoLibraryHelper().clearData();
  device::PhotoLibrary::setShared(nullptr);
  const double runs = static_cast<double>(state.iterations());
  state.counters["screen_ms"] = screen / runs;
  state.counters["bare_ms"] = bare / runs;
  state.counters["ratio"] = bare / ours;
  state.counters["cpu_ms"] = oursCpu / runs;
  state.counters["bare_cpu_ms"] = bareCpu / runs;
  state.counters["cells"] = static_cast<double>(cells);
  state.counters["photos"] = kPhotos;
}
BENCHMARK(BM_PhotoPickerOpensOnFiveHundredCameraPhotos)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

}  // namespace photo_picker_bench
