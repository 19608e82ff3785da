// The picture browser over the stand-in cloud storage: the page label, the cellular rule for
// long cloud pictures (size query, strip, "查看原图" with its percentages), pictures loaded
// directly, local files, failures, saving to the album and closing with a tap.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <thread>
#include <tuple>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/TempData.h"
#include "base/Folders.h"
#include "base/RunLoop.h"
#include "device/ImagePicker.h"
#include "io/Reachability.h"
#include "media/BrowserPicture.h"
#include "app/MImageCache.h"
#include "media/MImageDownloader.h"
#include "media/PictureBrowser.h"
#include "media/PictureBrowserCell.h"
#include "media/UIImageViewNetImage.h"
#include "serving/CloudStorage.h"
#include "serving/ServingStore.h"
#include "support/LoopbackHttpServer.h"
#include "ui/ActivityIndicatorView.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Color.h"
#include "ui/Image.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ScrollView.h"
#include "ui/TouchDriver.h"
#include "ui/UiTestDriver.h"
#include "ui/Window.h"

namespace picture_browser_test {

namespace {

namespace fs = std::filesystem;

// Runs the browser against a real HTTP server on this machine, with the network status set by
// hand. The fixture starts the storage, puts three pictures in it and points the shared base URL
// at it; a test then opens a browser by key or by full URL, takes the cell of a page and pumps the
// main loop until that page has settled. The delegate defined here records pages and closings, and
// a relay can be put in front of the storage to hold a download halfway. The base URL, the
// reachability object and the image caches are shared by the whole process, so teardown restores
// or empties them before the server goes.
class Closing : public PictureBrowserDelegate {
 public:
  void didScrollToIndex(uint64_t index, PictureBrowser&) override { reached.push_back(index); }
  void didDisappearOfPictureBrowser(PictureBrowser&) override { ++closed; }
  // Every report is kept in order, repeats included, so the tests look at the last one.
  std::vector<uint64_t> reached;
  int closed = 0;
};

// Builds a binary PPM: a text header, then three bytes per pixel, which for 3000 x 600 is
// 5,400,000 bytes. Random bytes hardly compress, so the PNG made from it stays large, where a
// plain colour would shrink to very little.
std::shared_ptr<ui::Image> noise(int width, int height) {
  std::string bytes = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
  // A fixed seed gives the same picture on every run.
  uint32_t state = 12345;
  for (int i = 0; i < width * height * 3; ++i) {
    // Unsigned arithmetic wraps at 32 bits, which is well defined and serves as the generator's
    // modulus.
    state = state * 1664525u + 1013904223u;
    // The top byte is used because the low bits of such a generator repeat after very few steps.
    bytes.push_back(static_cast<char>(state >> 24));
  }
  return ui::Image::fromBytes(bytes);
}

// Stands between the program and the cloud storage on a loopback port of its own: passes each
// request on and the storage's answer back, except that the answer for one path stops halfway
// through its body until the test lets the rest go. So a download is seen part way, however fast
// or loaded the machine.
class HalfwayRelay {
 public:
  // Port 0 lets the system choose a free port and getsockname then tells which. If a step fails,
  // the test is marked as failed, no thread starts and the port stays 0.
  HalfwayRelay(uint16_t storagePort, std::string heldPath)
      : storagePort_(storagePort), heldPath_(std::move(heldPath)) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "the relay could not listen";
      return;
    }
    port_ = ntohs(address.sin_port);
    // Started last, when the socket is listening and port_ is known. The thread uses this object,
    // which therefore may be neither copied nor moved and must outlive it.
    acceptor_ = std::thread([this] {
      // Runs until accept fails, which the shutdown in the destructor brings about.
      for (int client; (client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
        // Each connection has a thread of its own, so an answer held halfway does not keep other
        // requests, such as the one for the strip, from being served.
        connections_.emplace_back([this, client] {
          relay(client);
          ::close(client);
        });
      }
    });
  }
  // The order matters. A held answer is released first so that its thread can end; the acceptor is
  // joined before connections_ is walked, since it may still be adding to it; the listening socket
  // is closed last, when no thread uses its number any more.
  ~HalfwayRelay() {
    letTheRestGo();
    ::shutdown(listener_, SHUT_RDWR);  // ends the accept
    if (acceptor_.joinable()) acceptor_.join();
    for (auto& connection : connections_) connection.join();
    ::close(listener_);
  }
  HalfwayRelay(const HalfwayRelay&) = delete;
  HalfwayRelay& operator=(const HalfwayRelay&) = delete;

  // "http://127.0.0.1:<port>/"
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/"; }
  // Can be called more than once, and the release is lasting: later requests for the held path
  // pass without a stop.
  void letTheRestGo() {
    {
      // The flag changes under the lock, so a waiter that has just tested it and is about to sleep
      // cannot miss the notification.
      std::lock_guard lock(mutex_);
      letGo_ = true;
    }
    wake_.notify_all();
  }

 private:
  // Address and port are put into network byte order here; callers pass the plain port number, or
  // 0 for any free one.
  static sockaddr_in loopback(uint16_t port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    return address;
  }
  // False means that the other side has gone or the socket failed. An empty text counts as
  // written.
  static bool writeAll(int socket, std::string_view bytes) {
    while (!bytes.empty()) {
      // send may take fewer bytes than offered, hence the loop. MSG_NOSIGNAL turns writing to a
      // closed connection into an error; otherwise the signal would end the whole test program.
      const ssize_t n = ::send(socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return true;
  }
  // One request (head and a body of its Content-Length) from the program.
  static std::string readRequest(int socket) {
    std::string request;
    char buffer[4096];
    for (;;) {
      // Searched afresh after each read, because the blank line that ends the head can itself be
      // split between two reads.
      const size_t headEnd = request.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        // Stays 0 for a request without a Content-Length, such as a plain GET, which is then
        // complete with its head.
        size_t bodyLength = 0;
        std::string head = request.substr(0, headEnd);
        // Header names may come in any case. The cast to unsigned char is needed because tolower
        // is undefined for negative values.
        for (auto& c : head) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        // The searched text is 17 characters long, so the number begins 17 after the match; stoul
        // skips the space before it. The leading line break keeps the end of a longer header name
        // from matching.
        if (const size_t at = head.find("\r\ncontent-length:"); at != std::string::npos)
          bodyLength = std::stoul(head.substr(at + 17));
        // The 4 is the blank line: a head of 100 bytes with a body of 20 is complete at 124.
        if (request.size() >= headEnd + 4 + bodyLength) return request;
      }
      const ssize_t n = ::recv(socket, buffer, sizeof buffer, 0);
      // When the connection closes or fails early, what has come so far is passed on.
      if (n <= 0) return request;
      request.append(buffer, static_cast<size_t>(n));
    }
  }
  // Runs on the connection's own thread; the caller closes the client socket afterwards, which
  // tells the program that the answer has ended.
  void relay(int client) {
    const std::string request = readRequest(client);
    // The path is what stands between the first two spaces, query included: "GET /wide.png
    // HTTP/1.1" gives "/wide.png", while the same picture with a size query gives a different text
    // and is not held.
    const size_t pathStart = request.find(' ') + 1;
    const std::string path = request.substr(pathStart, request.find(' ', pathStart) - pathStart);
    // The storage answers one request per connection and closes it.
    std::string answer;
    const int storage = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(storagePort_);
    // If the storage cannot be reached the answer stays empty, and the client just sees its
    // connection close.
    if (::connect(storage, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        writeAll(storage, request)) {
      char buffer[65536];
      // The answer is gathered whole before a byte of it goes on, so its middle can be worked out
      // exactly.
      for (ssize_t n; (n = ::recv(storage, buffer, sizeof buffer, 0)) > 0;)
        answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(storage);
    const size_t headEnd = answer.find("\r\n\r\n");
    // The 6 is the blank line plus two bytes of body, the least that leaves something on both
    // sides of the stop. Shorter answers and other paths go through in one piece.
    if (path != heldPath_ || headEnd == std::string::npos || answer.size() < headEnd + 6) {
      writeAll(client, answer);
      return;
    }
    const size_t bodyStart = headEnd + 4;
    // With the blank line at 200 and an answer of 1204 bytes, the body starts at 204 and is 1000
    // long, so the stop comes at 704. The head always goes out whole with the first half.
    const size_t half = bodyStart + (answer.size() - bodyStart) / 2;
    if (!writeAll(client, std::string_view(answer).substr(0, half))) return;
    {
      std::unique_lock lock(mutex_);
      // The predicate covers a release that came before the wait as well as wake-ups without
      // cause. The limit of ten seconds lets the thread end even if the test never gets to release
      // it.
      wake_.wait_for(lock, std::chrono::seconds(10), [this] { return letGo_; });
    }
    writeAll(client, std::string_view(answer).substr(half));
  }

  // This and the held path never change after construction, so the connection threads read them
  // without the lock.
  const uint16_t storagePort_;
  const std::string heldPath_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::mutex mutex_;
  std::condition_variable wake_;
  // Read and written under mutex_.
  bool letGo_ = false;
  std::thread acceptor_;
  // Written by the acceptor only; joined once it has ended.
  std::vector<std::thread> connections_;
};

class PictureBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    base::Folders::ensure(stateFolder_);
    // The storage is built on this store, so the store comes first here and goes last in TearDown.
    store_.emplace(stateFolder_);
    cloud_.emplace(*store_);
    // Kept so that TearDown can put back the base URL from which the browser makes addresses out
    // of keys.
    previousBase_ = TempData::sharedInstance().qiniuUrl;
    TempData::sharedInstance().qiniuUrl = cloud_->downloadUrl();
    // The long one is noise, so that it arrives in many pieces.
    ASSERT_TRUE(cloud_->put("wide.png", noise(3000, 600)->pngData()));
    // One picture five times as high as wide, and one of ordinary proportions.
    for (const auto& [key, width, height] : std::vector<std::tuple<std::string, double, double>>{
             {"tall.png", 300, 1500}, {"plain.png", 400, 300}}) {
      ASSERT_TRUE(cloud_->put(key, ui::Image::solidColor(ui::Color::rgb(0.1, 0.5, 0.9), {width, height}, 1)->pngData()));
    }
    // Wi-Fi is the starting point; tests about cellular rules switch before they open the browser.
    setNetwork(io::NetworkStatus::ReachableViaWiFi);
    UIImageViewNetImage::setReachability(network_);
    window_->makeKeyAndVisible();
  }
  void TearDown() override {
    // An alert left open by a test would be taken for the next test's own.
    if (ui::AlertView* alert = ui::UiTestDriver::visibleAlert()) alert->dismissWithClickedButtonIndex(0, false);
    // Works on a copy of the list, since removing a view changes the window's list during the
    // walk.
    for (const auto& view : std::vector<std::shared_ptr<ui::View>>(window_->subviews())) view->removeFromSuperview();
    UIImageViewNetImage::setReachability(nullptr);
    TempData::sharedInstance().qiniuUrl = previousBase_;
    // Together with the removal of the "images" folder below, this makes the next test download
    // its pictures again instead of finding them cached.
    MImageCache::sharedImageCache().clearMemory();
    cloud_.reset();
    store_.reset();
    std::error_code ignored;
    fs::remove_all(stateFolder_, ignored);
    fs::remove_all(base::Folders::caches() / "images", ignored);
    fs::remove_all(device::ImagePicker::albumFolder().parent_path(), ignored);
  }

  void setNetwork(io::NetworkStatus status) { network_->setStatusForTesting(status); }
  std::string cloudUrl(const std::string& key) const { return cloud_->downloadUrl() + key; }

  std::shared_ptr<PictureBrowser> open(const std::vector<std::string>& ids, uint64_t index = 0,
                                       PictureBrowserDelegate* delegate = nullptr) {
    // Created with an empty frame; showing it gives it the size of the window.
    auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
    // Set before showing, because the first page is reported during the call that shows the
    // browser. The pointer is a plain one, so a test declares its delegate before the browser.
    browser->setDelegate(delegate);
    browser->showWithPictureIDs(ids, index);
    return browser;
  }
  std::shared_ptr<PictureBrowser> openURLs(const std::vector<std::string>& urls) {
    auto browser = std::make_shared<PictureBrowser>(ui::Rect{});
    // Takes complete addresses, to which no base URL is added, and starts at the first.
    browser->showWithPictureURLs(urls, 0);
    return browser;
  }
  // Pumps until the page has shown a picture or its failure.
  static bool settled(const PictureBrowserCell& cell) {
    // isLoaded alone is not enough: no load may still be running for the image view either. A
    // visible failure message also counts as settled, so a test has to check the picture itself.
    return test::pumpMainUntil([&] {
      return (cell.picture()->isLoaded && !UIImageViewNetImage::isLoading(*cell.imageView())) ||
             cell.tipsLabel()->alpha() > 0;
    });
  }
  static bool onWindow(const ui::Window& window, const PictureBrowser& browser) {
    for (const auto& view : window.subviews()) {
      // Compared by address: it must be this very browser, not just some browser.
      if (view.get() == &browser) return true;
    }
    return false;
  }

  fs::path stateFolder_ = base::Folders::temporary() / "browser-cloud";
  std::optional<serving::ServingStore> store_;
  std::optional<serving::CloudStorage> cloud_;
  std::string previousBase_;
  std::shared_ptr<io::Reachability> network_ = std::make_shared<io::Reachability>();
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>(ui::Rect::make(0, 0, 320, 568));
  ui::UiTestDriver driver_;
};

TEST_F(PictureBrowserTest, ThePageLabelCountsOnlyForSeveralPicturesWithoutADelegate) {
  auto one = open({"plain.png"});
  ASSERT_TRUE(onWindow(*window_, *one));
  EXPECT_EQ(one->frame(), ui::Rect::make(0, 0, 320, 568));
  EXPECT_EQ(one->pageLabel()->text(), "");
  // At 190, 524 with a size of 130 x 44 the overlay sits in the bottom right corner of the 320 x
  // 568 page.
  EXPECT_EQ(one->overlayView()->frame(), ui::Rect::make(320 - 130, 568 - 44, 130, 44));
  one->disappear();

  auto three = open({"plain.png", "wide.png", "tall.png"});
  // The index counts from 0 and the label from 1, so index 2 reads "3/3".
  EXPECT_EQ(three->pageLabel()->text(), "1/3");
  three->scrollToIndex(2, false);
  EXPECT_EQ(three->currentIndex(), 2u);
  EXPECT_EQ(three->pageLabel()->text(), "3/3");
  three->disappear();

  // Opened with a delegate (as the chat does): the label stays empty, the delegate hears the page.
  Closing chat;
  auto withDelegate = open({"plain.png", "wide.png", "tall.png"}, 1, &chat);
  EXPECT_EQ(withDelegate->pageLabel()->text(), "");
  EXPECT_EQ(withDelegate->currentIndex(), 1u);
  // Already there when open() returns, with no pumping in between.
  EXPECT_EQ(chat.reached.back(), 1u);
  withDelegate->disappear();
  EXPECT_EQ(chat.closed, 1);
  EXPECT_FALSE(onWindow(*window_, *withDelegate));

  // Nothing to show: the browser stays off the window.
  auto empty = open({});
  EXPECT_FALSE(onWindow(*window_, *empty));
}

TEST_F(PictureBrowserTest, OnCellularALongCloudPictureComesAsAStripThenWholeWithItsPercentages) {
  // The whole picture stops halfway until its percentage has been seen.
  HalfwayRelay relay(cloud_->port(), "/wide.png");
  // Changed before the browser opens, since addresses are made from it then. TearDown puts back
  // the value from before SetUp.
  TempData::sharedInstance().qiniuUrl = relay.url();
  setNetwork(io::NetworkStatus::ReachableViaWWAN);
  auto browser = open({"wide.png"});
  auto cell = browser->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(settled(*cell));
  // The query names the full width of 3000 but a height of 100. With it the path is no longer
  // exactly "/wide.png", so the relay lets the strip through without a stop.
  const std::string strip = relay.url() + "wide.png?imageView2/2/w/3000/h/100";
  EXPECT_EQ(UIImageViewNetImage::imageURL(*cell->imageView()), strip);
  ASSERT_NE(cell->imageView()->image(), nullptr);
  EXPECT_EQ(cell->imageView()->image()->size().height, 100);
  EXPECT_EQ(cell->imageView()->frame().size.height, 100);  // a strip is shown at its own size
  EXPECT_FALSE(cell->downloadImage()->isHidden());
  EXPECT_EQ(cell->downloadImage()->titleForState(ui::ControlState::Normal), "查看原图");
  EXPECT_TRUE(cell->picture()->isLoaded);

  cell->downloadImage()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Locked during the download, so a second press cannot start another one.
  EXPECT_FALSE(cell->downloadImage()->isUserInteractionEnabled());
  std::vector<std::string> titles;
  // Adds a title only when it differs from the last one, so the list holds the changes and not one
  // entry per turn of the loop.
  auto seeTitle = [&] {
    const auto title = cell->downloadImage()->titleForState(ui::ControlState::Normal).value_or("");
    if (titles.empty() || titles.back() != title) titles.push_back(title);
    return title;
  };
  // With the second half of the body held back, the download cannot finish before a percentage has
  // been seen.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    const std::string title = seeTitle();
    return !title.empty() && title.back() == '%';
  }));
  relay.letTheRestGo();
  // The condition also records titles on each turn, including the one in place when the button is
  // hidden.
  ASSERT_TRUE(test::pumpMainUntil([&] {
    seeTitle();
    return cell->downloadImage()->isHidden();
  }));
  // The title went through rising percentages and came back when the picture had come.
  ASSERT_GE(titles.size(), 3u);
  EXPECT_EQ(titles.front(), "查看原图");
  EXPECT_EQ(titles.back(), "查看原图");
  int last = -1;
  // Leaves out the first and last titles. stoi stops at the sign, so "50%" gives 50; starting from
  // -1 lets 0% pass, and equal neighbours are allowed.
  for (size_t i = 1; i + 1 < titles.size(); ++i) {
    ASSERT_EQ(titles[i].back(), '%') << titles[i];
    const int percent = std::stoi(titles[i]);
    EXPECT_GE(percent, last);
    EXPECT_LE(percent, 100);
    last = percent;
  }
  EXPECT_EQ(cell->imageView()->image()->size().width, 3000);
  EXPECT_EQ(cell->imageView()->frame().size.width, 320);  // a whole picture fills the page's width
  EXPECT_TRUE(cell->downloadImage()->isUserInteractionEnabled());
}

TEST_F(PictureBrowserTest, OtherPicturesLoadWholeAtOnce) {
  struct Case {
    const char* name;
    io::NetworkStatus network;
    std::string url;
    double width;
  };
  // The same server and picture under another host name, so the address alone makes this case
  // differ from the cloud one.
  const std::string outside = "http://localhost:" + std::to_string(cloud_->port()) + "/wide.png";
  // Each case lacks one condition for the strip: the cellular network, an address without a size
  // query, the cloud's own address, or a long picture.
  const std::vector<Case> cases = {
      {"Wi-Fi, a long cloud picture", io::NetworkStatus::ReachableViaWiFi, cloudUrl("wide.png"), 3000},
      {"cellular, a size already asked", io::NetworkStatus::ReachableViaWWAN,
       cloudUrl("wide.png") + "?imageView2/2/w/1500/h/300", 1500},
      {"cellular, outside cloud storage", io::NetworkStatus::ReachableViaWWAN, outside, 3000},
      {"cellular, a picture that is not long", io::NetworkStatus::ReachableViaWWAN, cloudUrl("plain.png"), 400},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    setNetwork(c.network);
    auto browser = openURLs({c.url});
    auto cell = browser->cellAtIndex(0);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(settled(*cell));
    // The address is loaded exactly as given, with no strip query added.
    EXPECT_EQ(UIImageViewNetImage::imageURL(*cell->imageView()), c.url);
    EXPECT_EQ(cell->imageView()->image()->size().width, c.width);
    EXPECT_TRUE(cell->downloadImage()->isHidden());
    // Takes this page off the window before the next case opens its own.
    browser->disappear();
  }
}

TEST_F(PictureBrowserTest, AFailedPageSaysSoAndSavingWaitsForAPicture) {
  // No such key was put into the storage, so the download must fail.
  auto browser = open({"missing.png"});
  auto cell = browser->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  EXPECT_TRUE(cell->indicator()->isAnimating());
  browser->downloadImageToSystemBrowser();  // still loading: nothing
  ASSERT_TRUE(settled(*cell));
  EXPECT_FALSE(cell->indicator()->isAnimating());
  EXPECT_EQ(cell->tipsLabel()->text(), "加载网络图片失败");
  EXPECT_DOUBLE_EQ(cell->tipsLabel()->alpha(), 0.8);
  browser->saveButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Runs anything the button may have queued, so that the absence of an alert and of the album
  // folder means something.
  base::drainAllLoops();
  EXPECT_EQ(ui::UiTestDriver::visibleAlert(), nullptr);
  EXPECT_FALSE(fs::exists(device::ImagePicker::albumFolder()));
}

TEST_F(PictureBrowserTest, SavingWritesTheWholePictureToTheAlbumAndSaysHowItWent) {
  // On cellular the long picture is shown as a strip, which makes the saved width of 3000 proof
  // that the whole picture was fetched for saving.
  setNetwork(io::NetworkStatus::ReachableViaWWAN);
  auto browser = open({"wide.png"});
  auto cell = browser->cellAtIndex(0);
  ASSERT_TRUE(settled(*cell));
  ASSERT_FALSE(cell->downloadImage()->isHidden());  // a strip on screen: the whole picture is fetched
  browser->saveButton()->sendActionsForControlEvents(ui::ControlEvents::TouchUpInside);
  // Off from the press until the outcome is known; it is on again when the alert appears.
  EXPECT_FALSE(browser->saveButton()->isEnabled());
  ASSERT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_TRUE(browser->saveButton()->isEnabled());
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "提示");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "已保存至相册");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->buttonTitleAtIndex(0), "确定");
  std::vector<fs::path> saved;
  for (const auto& entry : fs::directory_iterator(device::ImagePicker::albumFolder())) saved.push_back(entry.path());
  ASSERT_EQ(saved.size(), 1u);
  const auto picture = ui::Image::fromFile(saved.front());
  EXPECT_EQ(picture->pixelWidth(), 3000);
  // The first alert has to go, or the wait for the second would end at once on the old one.
  ASSERT_TRUE(driver_.pressAlertButton("确定"));

  // An album that cannot be written.
  std::error_code ignored;
  fs::remove_all(device::ImagePicker::albumFolder(), ignored);
  // A file now stands where the folder belongs, so no picture can be created inside it.
  base::writeFileAtomically(device::ImagePicker::albumFolder(), "not a folder");
  browser->downloadImageToSystemBrowser();
  ASSERT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->title(), "提示");
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "保存图片失败");
}

TEST_F(PictureBrowserTest, OnlyFilesInsideTheDocumentsFolderAreLocal) {
  const fs::path inside = base::Folders::documents() / "tempImage" / "mine.png";
  base::Folders::ensure(inside.parent_path());
  base::writeFileAtomically(inside, ui::Image::solidColor(ui::Color::rgb(1, 0, 0), {50, 40}, 1)->pngData());
  // As text this path begins with the documents folder, yet its ".." leads out again, so comparing
  // the beginnings of the two texts would wrongly call it local.
  const std::string escaping = (base::Folders::documents() / ".." / "Library" / "x.png").string();
  struct Case {
    std::string text;
    bool local;
  };
  for (const Case& c : std::vector<Case>{{inside.string(), true},
                                         {escaping, false},
                                         {"/etc/passwd", false},
                                         {"chat/key-1.jpg", false}}) {
    SCOPED_TRACE(c.text);
    const auto picture = PictureBrowser::detailPitureURL(c.text);
    EXPECT_EQ(picture->isLocal, c.local);
    if (c.local) {
      EXPECT_EQ(picture->url, c.text);
      EXPECT_FALSE(picture->smallurl);
    } else {
      // Whatever is not local is treated as a key and appended to the base URL, even an absolute
      // path: "/etc/passwd" becomes a request to the storage and is not read from disk.
      EXPECT_EQ(picture->url, cloud_->downloadUrl() + c.text);
      EXPECT_EQ(picture->smallurl, cloud_->downloadUrl() + c.text + "?imageView2/1/w/160/h/160");
    }
  }

  // A local picture shows from its file at once and saves from it.
  auto browser = open({inside.string()});
  auto cell = browser->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  // True right after opening, without any pumping, as nothing has to be downloaded.
  EXPECT_TRUE(cell->picture()->isLoaded);
  EXPECT_EQ(cell->imageView()->image()->size().width, 50);
  EXPECT_FALSE(cell->indicator()->isAnimating());
  browser->downloadImageToSystemBrowser();
  ASSERT_TRUE(test::pumpMainUntil([] { return ui::UiTestDriver::visibleAlert() != nullptr; }));
  EXPECT_EQ(ui::UiTestDriver::visibleAlert()->message(), "已保存至相册");
}

TEST_F(PictureBrowserTest, APageGivenAnotherPictureIgnoresTheOldSizeAnswer) {
  setNetwork(io::NetworkStatus::ReachableViaWWAN);
  auto browser = open({"wide.png"});
  auto cell = browser->cellAtIndex(0);
  // The size must still be on its way here; had it arrived, there would be no late answer to
  // ignore. No loop runs between opening and this check.
  ASSERT_TRUE(cell->isQueryingSize());
  // The pager hands the page another picture before the size has come.
  auto other = std::make_shared<BrowserPicture>();
  other->url = cloudUrl("plain.png");
  cell->setPicture(other);
  ASSERT_TRUE(settled(*cell));
  // Gives a late answer for the first picture the chance to arrive before the page is examined.
  base::drainAllLoops();
  EXPECT_EQ(UIImageViewNetImage::imageURL(*cell->imageView()), cloudUrl("plain.png"));
  EXPECT_EQ(cell->imageView()->image()->size().width, 400);
  // A size answer of the long picture applied to this page would have brought the strip and its
  // button.
  EXPECT_TRUE(cell->downloadImage()->isHidden());
}

TEST_F(PictureBrowserTest, ASingleTapOnThePictureClosesTheBrowser) {
  Closing chat;
  auto browser = open({"plain.png"}, 0, &chat);
  auto cell = browser->cellAtIndex(0);
  ASSERT_TRUE(settled(*cell));
  // The middle of the 320 x 568 page, where the picture lies.
  driver_.tap(ui::Point{160, 284});
  // Leaves time for the tap to be recognised and for the closing to run to its end.
  driver_.wait(1);
  EXPECT_EQ(chat.closed, 1);
  EXPECT_FALSE(onWindow(*window_, *browser));
}

TEST_F(PictureBrowserTest, ASingleTapClosesAPageThatFailedWithoutAThumbnail) {
  Closing chat;
  auto browser = open({"missing.png"}, 0, &chat);
  auto cell = browser->cellAtIndex(0);
  ASSERT_NE(cell, nullptr);
  ASSERT_TRUE(settled(*cell));
  ASSERT_DOUBLE_EQ(cell->tipsLabel()->alpha(), 0.8);
  // Makes sure that the tap below meets a page with no picture on it at all.
  ASSERT_TRUE(!cell->imageView()->image() || cell->imageView()->image()->isEmpty()) << "no thumbnail either";
  driver_.tap(ui::Point{160, 284});
  driver_.wait(1);
  EXPECT_EQ(chat.closed, 1);
  EXPECT_FALSE(onWindow(*window_, *browser));
}

// A zoomed picture moved with a flick stops close to where the finger let it go; at the rate of a
// list it would glide on to its edge.
TEST_F(PictureBrowserTest, AZoomedPictureStopsSoonAfterAFlick) {
  auto browser = open({"plain.png"});
  auto cell = browser->cellAtIndex(0);
  ASSERT_TRUE(settled(*cell));
  ui::ScrollView& scroll = *cell->scrollView();
  // Not animated, so the content size read on the next line is already the zoomed one.
  scroll.setZoomScale(scroll.maximumZoomScale(), false);
  const ui::Size content = scroll.contentSize();
  // The drag covers 15 points; more than 25 points of travel keep the bottom edge from being what
  // stops the picture.
  ASSERT_GT(content.height, 568 + 25) << "the zoomed picture leaves no room to move";
  // Centred sideways and at the very top, so the upward drag has the full height ahead of it.
  scroll.setContentOffset({(content.width - 320) / 2, 0}, false);
  ui::TouchDriver touches{window_};
  // 15 points in 0.03 seconds make that speed. Moving the finger up raises the vertical offset.
  touches.drag({160, 400}, {160, 385}, 5, 0.03);  // 500 points per second upwards
  const double released = scroll.contentOffset().y;
  // Shows that the drag moved the picture; otherwise standing still would pass as stopping early.
  ASSERT_GT(released, 0);
  driver_.wait(3);
  // Three seconds later the picture may be at most 2 points from where it was released.
  EXPECT_NEAR(scroll.contentOffset().y, released, 2) << "the picture glided on after the flick";
}

}  // namespace

}  // namespace picture_browser_test
