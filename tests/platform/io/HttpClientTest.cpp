/*
 * Drives the HTTP client against servers on loopback and checks what reaches its callbacks:
 * answers, errors, progress and files. A test scripts a server, starts a transfer and pumps the
 * main loop until a callback has filled its local variables; those are captured by reference, so
 * they must outlive the transfer. Gates, promises and hand-sent pieces hold an answer back until
 * the test has looked at the state in between. Time-outs run on the shared process clock, which
 * tests move by hand, and the count of transfers in flight is shared by all clients, so it is
 * compared with a value taken beforehand.
 */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/Folders.h"
#include "base/Queue.h"
#include "base/RunLoop.h"
#include "io/HttpClient.h"
#include "support/FakeAppServer.h"
#include "support/FakeUploadHost.h"
#include "support/LoopbackHttpServer.h"
#include "support/TestEnvironment.h"

namespace http_client_test {

namespace {

using namespace std::chrono_literals;
using test::FakeAppServer;
using Answer = FakeAppServer::Answer;

// What one JSON operation delivered, and where.
struct Delivery {
  int successes = 0;
  int failures = 0;
  base::Json answer;
  std::optional<io::HttpError> error;
  // Starts true and is combined with each delivery made through send(), so a single one off the
  // main thread leaves it false.
  bool onMainThread = true;

  // Tests wait for this to exceed 0 and then compare it with 1, which also catches an operation
  // that delivers both a success and a failure.
  int count() const { return successes + failures; }
};

class HttpClientTest : public ::testing::Test {
 protected:
  // `into` is captured by reference and must stay alive until the operation has delivered. `code`
  // goes out as the envelope's method, the key under which the fake server's answer is scripted.
  io::HttpOperationRef send(io::HttpClient& client, const std::string& code, Delivery& into) {
    const std::string body = "body=" + base::Json{{"method", code}}.dump();
    return client.post(
        server_.requestUrl(), body, "application/x-www-form-urlencoded",
        [&into](const io::HttpOperationRef&, const base::Json& answer) {
          ++into.successes;
          into.answer = answer;
          into.onMainThread = into.onMainThread && base::RunLoop::main().isCurrent();
        },
        [&into](const io::HttpOperationRef&, const io::HttpError& error) {
          ++into.failures;
          into.error = error;
          into.onMainThread = into.onMainThread && base::RunLoop::main().isCurrent();
        });
  }

  // Sends one request answered as scripted and waits for its delivery.
  Delivery exchange(const Answer& answer, bool allowsFragments = false) {
    // Script first, then send: the server must know its answer before the request arrives. The
    // client is a local that lives through the pumping, up to the delivery.
    server_.answer("1", answer);
    io::HttpClient client;
    client.setAllowsFragments(allowsFragments);
    Delivery delivery;
    send(client, "1", delivery);
    // EXPECT rather than ASSERT, because gtest's fatal assertions need a function returning void.
    // After a failed wait the caller gets a Delivery whose count is 0.
    EXPECT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));
    return delivery;
  }

  FakeAppServer server_;
};

TEST_F(HttpClientTest, PostSendsTheBodyAndContentTypeAsWrittenAndAnswersOnTheMainQueue) {
  // The caller's escaping is the caller's: "%25", "%26", "%2B" and spaces go out untouched.
  const std::string body = R"(body={"method":"7","params":{"q":"a%25b%26c%2Bd e=f","r":"%252B"}})";
  server_.answer("7", Answer::entity({{"name", "小明"}}));
  io::HttpClient client;
  Delivery delivery;
  client.post(
      server_.requestUrl(), body, "application/x-www-form-urlencoded",
      [&](const io::HttpOperationRef& operation, const base::Json& answer) {
        ++delivery.successes;
        delivery.answer = answer;
        delivery.onMainThread = base::RunLoop::main().isCurrent();
        EXPECT_EQ(operation->statusCode(), 200);
        EXPECT_EQ(operation->contentType(), "application/json");
      },
      [&](const io::HttpOperationRef&, const io::HttpError&) { ++delivery.failures; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));

  const auto requests = server_.requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].path, FakeAppServer::kRequestPath);
  EXPECT_EQ(requests[0].rawBody, body);
  EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
  // The server decodes the body once: "%25", "%26" and "%2B" become "%", "&" and "+", while
  // "%252B" becomes "%2B". Had the client escaped the body again, these fields would still hold
  // the escaped text.
  EXPECT_EQ(requests[0].envelope["params"]["q"], "a%b&c+d e=f");
  EXPECT_EQ(requests[0].envelope["params"]["r"], "%2B");
  EXPECT_EQ(delivery.successes, 1);
  EXPECT_TRUE(delivery.onMainThread);
  EXPECT_EQ(delivery.answer, (base::Json{{"errorcode", "0"}, {"entity", {{"name", "小明"}}}}));
}

TEST_F(HttpClientTest, AnswersAreReadByContentTypeAndCharacterSet) {
  // No error means that a success is expected, even where the answer is null. The type is matched
  // without regard to case or parameters, and a type that is refused with a body passes with an
  // empty one: "text/plain" appears in both roles.
  struct Case {
    std::string contentType;
    std::string body;
    bool allowsFragments;
    std::optional<io::HttpErrorCode> error;
    base::Json answer;
  };
  // The lone "0" must arrive as the number 0 and not be taken for a missing answer. The two GBK
  // cases send the same four bytes, once with the character set in quotes, and expect the same two
  // characters.
  const std::vector<Case> cases = {
      {"application/json", R"({"a":1})", false, std::nullopt, {{"a", 1}}},
      {"text/json", R"([1,2])", false, std::nullopt, {1, 2}},
      {"text/javascript", R"({"a":1})", false, std::nullopt, {{"a", 1}}},
      {"Text/HTML; charset=UTF-8", R"({"a":1})", false, std::nullopt, {{"a", 1}}},
      {"text/plain", R"({"a":1})", false, io::HttpErrorCode::UnacceptableContentType, nullptr},
      {"application/xml", "<a/>", false, io::HttpErrorCode::UnacceptableContentType, nullptr},
      {"", R"({"a":1})", false, io::HttpErrorCode::UnacceptableContentType, nullptr},
      // No answer object, and no error: empty, blank or not JSON.
      {"text/plain", "", false, std::nullopt, nullptr},
      {"text/html", " ", false, std::nullopt, nullptr},
      {"text/html", "<html>502</html>", false, std::nullopt, nullptr},
      // Lone values only when fragments are allowed.
      {"application/json", R"("ok")", false, std::nullopt, nullptr},
      {"application/json", R"("ok")", true, std::nullopt, "ok"},
      {"application/json", "0", true, std::nullopt, 0},
      // The declared character set is honoured; "提示" in GBK.
      {"text/html; charset=GBK", "{\"t\":\"\xCC\xE1\xCA\xBE\"}", false, std::nullopt,
       {{"t", "提示"}}},
      {"text/html; charset=\"gb2312\"", "{\"t\":\"\xCC\xE1\xCA\xBE\"}", false, std::nullopt,
       {{"t", "提示"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contentType + " / " + c.body);
    const Delivery delivery = exchange(Answer::text(c.body, c.contentType), c.allowsFragments);
    EXPECT_EQ(delivery.count(), 1);
    EXPECT_TRUE(delivery.onMainThread);
    if (c.error) {
      ASSERT_TRUE(delivery.error.has_value());
      EXPECT_EQ(delivery.error->code, *c.error);
    } else {
      // A body that is no JSON still counts as a success here; the caller tells it by the null
      // answer.
      EXPECT_EQ(delivery.successes, 1);
      EXPECT_EQ(delivery.answer, c.answer);
    }
  }
}

// Arrays nested `depth` levels deep around an object.
std::string nestedArrays(int depth) {
  // The object adds a level of its own: a depth of 2 gives [[{"a":1}]], which is three levels.
  return std::string(depth, '[') + R"({"a":1})" + std::string(depth, ']');
}

TEST_F(HttpClientTest, AnAnswerNestedTooDeeplyFailsInsteadOfCrashing) {
  // The object inside counts as one level.
  const Delivery atLimit = exchange(Answer::text(nestedArrays(base::kMaxJsonDepth - 1),
                                                 "application/json"));
  EXPECT_EQ(atLimit.successes, 1);
  EXPECT_EQ(atLimit.answer, base::parseJson(nestedArrays(base::kMaxJsonDepth - 1)));
  // 30 KB of brackets, 15,000 levels: copying or writing the parsed value would exhaust the stack.
  for (int depth : {base::kMaxJsonDepth, 15000}) {
    SCOPED_TRACE(depth);
    const Delivery delivery = exchange(Answer::text(nestedArrays(depth), "application/json"));
    EXPECT_EQ(delivery.count(), 1);
    EXPECT_EQ(delivery.successes, 0);
    ASSERT_TRUE(delivery.error.has_value());
    EXPECT_EQ(delivery.error->code, io::HttpErrorCode::AnswerTooDeep);
    // The exchange itself went well, so the error keeps the status 200; what failed is the reading
    // of the answer.
    EXPECT_EQ(delivery.error->statusCode, 200);
  }
}

TEST_F(HttpClientTest, AnAnswerPastTheBoundFailsCleanly) {
  // A JSON string of exactly `bytes` bytes.
  auto answerOf = [](size_t bytes) { return "\"" + std::string(bytes - 2, 'a') + "\""; };
  // The bound is inclusive: 4096 bytes pass at a bound of 4096 and 4097 fail. The size counts the
  // whole body, including the two quotes around the string.
  struct Case {
    const char* name;
    size_t bound;  // 0: the client's default
    size_t bytes;
    bool fails;
  };
  const Case cases[] = {
      {"at the bound", 4096, 4096, false},
      {"one byte past", 4096, 4097, true},
      {"past the default bound", 0, io::HttpClient::kDefaultMaxAnswerBytes + 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server_.answer("1", Answer::text(answerOf(c.bytes), "application/json"));
    io::HttpClient client;
    // The answer is a lone string. Without fragments it would be delivered as null, and the
    // get<std::string>() below would throw.
    client.setAllowsFragments(true);
    // Left unset for a bound of 0, so that the last case meets the client's own default.
    if (c.bound != 0) client.setMaxAnswerBytes(c.bound);
    Delivery delivery;
    send(client, "1", delivery);
    ASSERT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));
    EXPECT_EQ(delivery.count(), 1);
    if (c.fails) {
      ASSERT_TRUE(delivery.error.has_value());
      EXPECT_EQ(delivery.error->code, io::HttpErrorCode::AnswerTooLarge);
    } else {
      EXPECT_EQ(delivery.successes, 1);
      // The quotes belong to the body but not to the value: 4096 bytes on the wire give 4094
      // characters.
      EXPECT_EQ(delivery.answer.get<std::string>().size(), c.bytes - 2);
    }
  }
}

TEST_F(HttpClientTest, ErrorStatusesFailWithTheStatus) {
  for (int status : {400, 404, 500, 503}) {
    SCOPED_TRACE(status);
    // A JSON body does not turn an error status into a success.
    Answer answer = Answer::entity("x");
    // Body and content type stay those of a good answer, so the status alone can cause the
    // failure.
    answer.status = status;
    const Delivery delivery = exchange(answer);
    EXPECT_EQ(delivery.successes, 0);
    ASSERT_TRUE(delivery.error.has_value());
    EXPECT_EQ(delivery.error->code, io::HttpErrorCode::BadStatus);
    EXPECT_EQ(delivery.error->statusCode, status);
  }
}

TEST_F(HttpClientTest, AnOperationIsNamedAndExecutingUntilItsBlockRuns) {
  auto looked = std::make_shared<test::AnswerGate>();
  // The closed gate keeps the answer at the server, so the checks of the executing state below
  // cannot race with the delivery.
  server_.answer("1", Answer::entity("done").heldBy(looked));
  io::HttpClient client;
  Delivery delivery;
  auto operation = send(client, "1", delivery);
  operation->setName("0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(operation->name(), "0123456789ABCDEF0123456789ABCDEF");
  EXPECT_TRUE(operation->isExecuting());
  EXPECT_FALSE(operation->isFinished());
  looked->open();
  ASSERT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));
  EXPECT_EQ(delivery.successes, 1);
  // Read after the block has run: an operation counts as finished, and no longer as executing,
  // once its outcome is delivered, and finishing normally does not mark it as cancelled.
  EXPECT_FALSE(operation->isExecuting());
  EXPECT_TRUE(operation->isFinished());
  EXPECT_FALSE(operation->isCancelled());
}

TEST_F(HttpClientTest, CancelDeliversOneCancelledFailureAndNeverTheSuccess) {
  struct Case {
    std::string name;
    // The server holds the answer until the cancel; else the answer comes in first and its
    // delivery is queued (the main queue does not run meanwhile).
    bool serverSlow;
  };
  const std::vector<Case> cases = {
      {"while the server is slow", true},
      {"after the answer came in", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto held = std::make_shared<test::AnswerGate>();
    // An open gate lets the answer through at once, which is the case where the cancel comes after
    // the answer.
    if (!c.serverSlow) held->open();
    server_.answer("1", Answer::entity("late").heldBy(held));
    io::HttpClient client;
    Delivery delivery;
    // The count covers the whole process, so the test remembers where it stood instead of
    // expecting 0.
    const size_t inFlight = io::HttpClient::transfersInFlight();
    auto operation = send(client, "1", delivery);
    if (!c.serverSlow) {
      // Sleeps instead of pumping the main loop: pumping would run the queued success before the
      // cancel. The count falling back shows that the outcome is queued. The limit is real time
      // and ends a wait that would otherwise never finish.
      const auto limit = std::chrono::steady_clock::now() + 60s;
      while (io::HttpClient::transfersInFlight() > inFlight && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(1ms);
      ASSERT_EQ(io::HttpClient::transfersInFlight(), inFlight) << "the answer never came in";
    }
    // Cancelling twice must still give one failure, which the count of failures below confirms.
    operation->cancel();
    operation->cancel();
    // The state changes within cancel() itself; the failure block has not run yet, as the main
    // loop is pumped only afterwards.
    EXPECT_TRUE(operation->isCancelled());
    EXPECT_FALSE(operation->isExecuting());
    ASSERT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));
    // Nothing else follows, not even once the slow answer comes: the transfer is no longer in
    // flight, and nothing of it is left on the way.
    held->open();
    ASSERT_TRUE(test::pumpMainUntil([&] { return io::HttpClient::transfersInFlight() == inFlight; }));
    // Runs whatever is still queued, so a stray success or a second failure would be counted
    // before the checks.
    base::drainAllLoops();
    EXPECT_EQ(delivery.successes, 0);
    EXPECT_EQ(delivery.failures, 1);
    ASSERT_TRUE(delivery.error.has_value());
    EXPECT_EQ(delivery.error->code, io::HttpErrorCode::Cancelled);
  }
}

// Time-outs count on the process clock: the answer is held at the server while the clock moves,
// then let go. The client's time-out counts unless the request names its own. (A GET sends no
// body whose progress the transfer could still be noting while the clock moves.)
TEST(HttpTimeOutTest, AStalledAnswerTimesOutAfterItsTimeOutOnTheProcessClock) {
  // The times sit just on either side of the limit in force: 29.9 and 30.1 around 30, and 10.1
  // past 10. In the third case 30 s go by, which is past the client's 10 but within the request's
  // 60, so the answer is delivered.
  struct Case {
    std::string name;
    double clientTimeout;
    std::optional<double> requestTimeout;
    // How far the clock moves before the server answers.
    double passed;
    // The failure's text; none: the answer is delivered.
    std::optional<std::string> timedOut;
  };
  const std::vector<Case> cases = {
      {"answered just before the client's time-out", 30, std::nullopt, 29.9, std::nullopt},
      {"stalled past the client's time-out", 30, std::nullopt, 30.1, "no progress for 30.000000 s"},
      {"the request's longer time-out", 10, 60, 30, std::nullopt},
      {"the request's shorter time-out", 60, 10, 10.1, "no progress for 10.000000 s"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto held = std::make_shared<test::AnswerGate>();
    // Atomic because the server's handler counts up while the main thread reads.
    std::atomic<int> arrived = 0;
    test::LoopbackHttpServer server([&](const test::HttpRequestRecord&) {
      ++arrived;
      return test::HttpAnswer{.body = R"({"errorcode":"0","entity":"late"})", .gate = held};
    });
    io::HttpClient client;
    client.setTimeoutInterval(c.clientTimeout);
    io::HttpRequest request;
    request.url = server.baseUrl() + "/late";
    request.timeoutSeconds = c.requestTimeout;
    Delivery delivery;
    auto operation = client.start(
        request,
        [&](const io::HttpOperationRef&, const base::Json& answer) {
          ++delivery.successes;
          delivery.answer = answer;
        },
        [&](const io::HttpOperationRef&, const io::HttpError& error) {
          ++delivery.failures;
          delivery.error = error;
        });
    // The clock may move only once the request has reached the server; the whole move then falls
    // into the wait for the answer.
    ASSERT_TRUE(test::pumpMainUntil([&] { return arrived == 1; }));
    test::clock().advance(c.passed);
    // Opened in the timed-out cases too: an answer let go after the time-out must not turn into a
    // success.
    held->open();
    ASSERT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));
    EXPECT_EQ(delivery.count(), 1);
    if (c.timedOut) {
      ASSERT_TRUE(delivery.error.has_value());
      EXPECT_EQ(delivery.error->code, io::HttpErrorCode::TimedOut);
      // The text names the time-out that was in force and not the time that passed: the clock
      // moved 30.1 s and the text says 30.
      EXPECT_EQ(delivery.error->text, *c.timedOut);
      // A time-out ends the transfer without marking the operation as cancelled, so callers can
      // tell the two apart.
      EXPECT_FALSE(operation->isCancelled());
    } else {
      EXPECT_EQ(delivery.successes, 1);
      EXPECT_EQ(delivery.answer["entity"], "late");
    }
  }
}

TEST_F(HttpClientTest, NoServerFailsToConnect) {
  std::string url;
  {
    // The server lives just long enough to be given a port. After the block nothing listens there,
    // and the address leads to a refused connection.
    test::LoopbackHttpServer gone([](const test::HttpRequestRecord&) { return test::HttpAnswer{}; });
    url = gone.baseUrl() + "/gravon/request";
  }
  io::HttpClient client;
  std::optional<io::HttpError> error;
  client.get(url, nullptr, [&](const io::HttpOperationRef&, const io::HttpError& e) { error = e; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->code, io::HttpErrorCode::CannotConnect);
}

// A screen full of pictures asked of a port nobody listens on: every transfer is refused by the
// first answer of the connection and fails at once, each on its own, while a transfer the
// server holds goes on and a new one to a live server is answered meanwhile.
TEST(HttpRefusedConnectionTest, ManyRefusedTransfersFailAtOnceAndHoldNoOtherBack) {
  // One promise lets go of the held handler. It waits on a shared_future because that can be
  // copied into the handler, where a plain future could not.
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  test::LoopbackHttpServer held([released](const test::HttpRequestRecord&) {
    released.wait();
    return test::HttpAnswer{200, "application/json", R"({"errorcode":0,"entity":"held"})"};
  });
  // A server of its own, so the blocked handler of the other one cannot delay this answer.
  test::LoopbackHttpServer live([](const test::HttpRequestRecord&) {
    return test::HttpAnswer{200, "application/json", R"({"errorcode":0,"entity":"live"})"};
  });
  std::string closedUrl;
  {
    test::LoopbackHttpServer gone([](const test::HttpRequestRecord&) { return test::HttpAnswer{}; });
    closedUrl = gone.baseUrl();
  }
  const auto folder = base::Folders::temporary() / "refused-downloads";
  // Emptied first, since the check for leftovers at the end would also trip over files from an
  // earlier run.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(base::Folders::ensure(folder));

  io::HttpClient client;
  // Far longer than the test may take: a refusal that waited for anything would show as a stall.
  client.setTimeoutInterval(3600);
  // Plain variables are enough here: no callback queue is set, so the blocks run on the main
  // queue, while this thread pumps it.
  bool heldAnswered = false;
  client.get(held.baseUrl() + "/held", [&](const io::HttpOperationRef&, const base::Json&) { heldAnswered = true; },
             nullptr);

  constexpr int kPictures = 600;
  constexpr int kRequests = 20;
  std::vector<io::HttpErrorCode> refused;
  for (int i = 0; i < kPictures; ++i) {
    // The 600 downloads share 12 addresses, 50 for each, but every one has its own destination.
    // Asking repeatedly for the same address must not merge transfers or lose a completion.
    client.download(closedUrl + "/picture-" + std::to_string(i % 12) + ".jpg",
                    folder / ("picture-" + std::to_string(i) + ".jpg"), nullptr,
                    [&](const io::HttpOperationRef&, const std::optional<io::HttpError>& error) {
                      // A download's completion also runs on success, then without an error. Such
                      // a success is noted as InvalidRequest, so it still ends the wait but makes
                      // the count of CannotConnect fall short of 620.
                      refused.push_back(error ? error->code : io::HttpErrorCode::InvalidRequest);
                    });
  }
  for (int i = 0; i < kRequests; ++i) {
    client.post(closedUrl + "/gravon/request", "body={}", "application/x-www-form-urlencoded", nullptr,
                [&](const io::HttpOperationRef&, const io::HttpError& error) { refused.push_back(error.code); });
  }
  std::string liveEntity;
  client.get(live.baseUrl() + "/live",
             [&](const io::HttpOperationRef&, const base::Json& answer) { liveEntity = answer.value("entity", ""); },
             nullptr);

  // All of them while the held answer is still held: none waited for it, nor for one another.
  ASSERT_TRUE(test::pumpMainUntil(
      [&] { return refused.size() == size_t(kPictures + kRequests) && !liveEntity.empty(); }));
  // Shows that the 620 refusals and the live answer came in while the first transfer was still
  // open, since its server is let go further down.
  EXPECT_FALSE(heldAnswered);
  EXPECT_EQ(liveEntity, "live");
  EXPECT_EQ(std::count(refused.begin(), refused.end(), io::HttpErrorCode::CannotConnect),
            kPictures + kRequests);
  // A refused download leaves nothing behind.
  EXPECT_TRUE(std::filesystem::is_empty(folder));

  // Lets the held handler answer. The transfer that was open through all the refusals must still
  // end in a success.
  release.set_value();
  ASSERT_TRUE(test::pumpMainUntil([&] { return heldAnswered; }));
  std::filesystem::remove_all(folder);
}

// A transfer counts as in flight from its start until its outcome is queued, whatever the
// outcome: once the count reads 0, running the main queue delivers everything.
TEST(HttpTransfersInFlightTest, CountsEachTransferUntilItsOutcomeIsQueued) {
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  test::LoopbackHttpServer held([released](const test::HttpRequestRecord&) {
    released.wait();
    return test::HttpAnswer{200, "application/json", R"({"errorcode":0,"entity":"held"})"};
  });
  std::string closedUrl;
  {
    test::LoopbackHttpServer gone([](const test::HttpRequestRecord&) { return test::HttpAnswer{}; });
    closedUrl = gone.baseUrl() + "/x";
  }
  // Taken before the first get(), so transfers left over from elsewhere in the process do not
  // disturb the sums.
  const size_t before = io::HttpClient::transfersInFlight();
  io::HttpClient client;
  int delivered = 0;
  // The second parameter is generic, so one lambda serves both as success block, taking JSON, and
  // as failure block, taking an error.
  auto count = [&delivered](const io::HttpOperationRef&, const auto&) { ++delivered; };
  client.get(held.baseUrl() + "/held", count, count);
  auto cancelled = client.get(held.baseUrl() + "/cancelled", count, count);
  client.get(closedUrl, count, count);
  EXPECT_EQ(io::HttpClient::transfersInFlight(), before + 3);

  // The refused one and the cancelled one end while the server still holds the other two.
  cancelled->cancel();
  // Of the three, "/held" alone remains. The cancelled transfer leaves the count although its
  // server has not answered.
  ASSERT_TRUE(test::pumpMainUntil([&] { return io::HttpClient::transfersInFlight() == before + 1; }));
  release.set_value();
  ASSERT_TRUE(test::pumpMainUntil([&] { return io::HttpClient::transfersInFlight() == before; }));
  // Nothing is left on the way: one turn of the loops delivers the last outcome.
  base::drainAllLoops();
  // One success, one cancellation and one refusal, each delivered exactly once; a double delivery
  // would raise the number.
  EXPECT_EQ(delivered, 3);
}

// A server of plain bytes for downloads.
class DownloadTest : public ::testing::Test {
 protected:
  // The bytes depend on their position and repeat after 251: 7, 138, 18 and so on. As 251 does not
  // divide the usual power-of-two buffer sizes, a block that is lost, doubled or swapped changes
  // the content.
  static std::string pattern(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + 7) % 251);
    return bytes;
  }

  // Declared before the server, whose handler reads it: the server is destroyed first and can no
  // longer touch the bytes once they are gone.
  const std::string bytes_ = pattern(300 * 1024);
  test::LoopbackHttpServer server_{[this](const test::HttpRequestRecord& request) {
    // Any other path gets a 404 with a body, which the test of the failed download relies on.
    if (request.path != "/picture.jpg") return test::HttpAnswer{404, "text/html", "missing"};
    return test::HttpAnswer{200, "image/jpeg", bytes_};
  }};
  const std::filesystem::path destination_ = base::Folders::documents() / "picture.jpg";
};

TEST_F(DownloadTest, WritesTheFileAndReportsProgressOnTheNamedQueue) {
  auto queue = base::Queue::createSerial("test.download");
  io::HttpClient client;
  // Must come before the download starts, so that progress and completion both go to this queue
  // instead of the main one.
  client.setCallbackQueue(*queue);
  // The blocks run on the download queue while the main thread polls, so everything they share is
  // read and written under this lock.
  std::mutex mutex;
  std::vector<std::pair<int64_t, int64_t>> progress;
  bool progressOnQueue = true;
  // Two layers: the outer one says whether the completion has run, the inner one holds its error.
  // A success is an outer value with an empty inner one.
  std::optional<std::optional<io::HttpError>> outcome;
  bool completionOnQueue = false;
  client.download(
      server_.baseUrl() + "/picture.jpg", destination_,
      [&](int64_t done, int64_t total) {
        std::lock_guard lock(mutex);
        progress.emplace_back(done, total);
        progressOnQueue = progressOnQueue && queue->isCurrent();
      },
      [&](const io::HttpOperationRef&, const std::optional<io::HttpError>& error) {
        std::lock_guard lock(mutex);
        completionOnQueue = queue->isCurrent();
        outcome = error;
      });
  ASSERT_TRUE(test::pumpMainUntil([&] {
    std::lock_guard lock(mutex);
    return outcome.has_value();
  }));

  std::lock_guard lock(mutex);
  EXPECT_FALSE(outcome->has_value());
  EXPECT_TRUE(completionOnQueue);
  EXPECT_TRUE(progressOnQueue);
  EXPECT_EQ(base::readFile(destination_), bytes_);
  ASSERT_FALSE(progress.empty());
  const int64_t size = static_cast<int64_t>(bytes_.size());
  // The last report must be complete: 307200 of 307200 bytes.
  EXPECT_EQ(progress.back(), std::make_pair(size, size));
  // Equal neighbours are allowed, as a report may repeat the amount; it may not go back.
  for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i].first, progress[i - 1].first);
}

// Answers one request in pieces the test sends, so that a transfer is seen part way however fast
// or loaded the machine.
class PieceByPieceServer {
 public:
  PieceByPieceServer() {
    // The address below keeps port 0, so the system picks a free one and test runs side by side do
    // not collide. getsockname() then reads the chosen port back, which is why it follows bind().
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      // A fatal assertion cannot be used in a constructor, so the failure is recorded and the test
      // goes on.
      ADD_FAILURE() << "the server could not listen";
    }
    port_ = ntohs(address.sin_port);
  }
  ~PieceByPieceServer() {
    // Still -1 if no connection was ever accepted.
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  // The destructor closes the descriptors; a copy would close them a second time.
  PieceByPieceServer(const PieceByPieceServer&) = delete;
  PieceByPieceServer& operator=(const PieceByPieceServer&) = delete;

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // Takes the client's connection and reads its request's head; false when none came.
  bool acceptRequest() {
    // Waiting for readiness first puts a bound on accept4(), which could otherwise block for ever
    // when no client comes.
    if (!ready(listener_)) return false;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    std::string head;
    char buffer[4096];
    // The head may arrive in several pieces. The search runs over all that has been collected, so
    // a blank line split between two reads is still found. If accept4() failed, the loop is
    // skipped and the result is false.
    while (client_ >= 0 && head.find("\r\n\r\n") == std::string::npos) {
      if (!ready(client_)) return false;
      const ssize_t n = ::recv(client_, buffer, sizeof buffer, 0);
      // 0 means that the client closed the connection before its head was complete.
      if (n <= 0) return false;
      head.append(buffer, static_cast<size_t>(n));
    }
    return client_ >= 0;
  }

  // MSG_NOSIGNAL because the client may already have given up; writing to a closed connection
  // would otherwise raise SIGPIPE and end the test process.
  void send(const std::string& bytes) { ::send(client_, bytes.data(), bytes.size(), MSG_NOSIGNAL); }

 private:
  // The bound only ends a broken test.
  static bool ready(int socket) {
    // poll() also returns 1 when the peer hangs up, and the recv() that follows then reports the
    // end. After 60 s without an event it returns 0.
    pollfd wanted{socket, POLLIN, 0};
    return ::poll(&wanted, 1, 60000) == 1;
  }

  int listener_ = -1;
  int client_ = -1;
  uint16_t port_ = 0;
};

// The time-out counts the time without progress: bytes that keep coming, however slowly, push it
// back; once they stop for the whole of it the download fails and leaves no file.
TEST(HttpIdleTimeoutTest, ProgressPushesTheTimeOutBack) {
  PieceByPieceServer server;
  const auto destination = base::Folders::temporary() / "trickled.bin";
  std::filesystem::remove(destination);
  io::HttpClient client;
  // The steps of 29.9 and 30.1 s below rest on this default.
  ASSERT_EQ(client.timeoutInterval(), 30);
  int64_t received = 0;
  std::optional<std::optional<io::HttpError>> outcome;
  client.download(
      server.url() + "/trickled.bin", destination, [&](int64_t done, int64_t) { received = done; },
      [&](const io::HttpOperationRef&, const std::optional<io::HttpError>& error) { outcome = error; });
  ASSERT_TRUE(server.acceptRequest());

  // A piece comes just before the time-out would run out, three times over.
  for (int piece = 1; piece <= 3; ++piece) {
    SCOPED_TRACE(piece);
    // The three steps add up to 89.7 s, almost three time-outs. The download survives only if each
    // piece starts the count anew.
    test::clock().advance(29.9);
    // The head promises 400 bytes and the three pieces bring 300, so the transfer is still
    // incomplete when the server falls silent.
    server.send(piece == 1 ? "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\n"
                             "Content-Length: 400\r\n\r\n" + std::string(100, 'a')
                           : std::string(100, 'a'));
    // The client must have noted the piece before the clock moves again; otherwise two steps would
    // add up to 59.8 s without progress. An early outcome ends the wait too and is reported by the
    // next line.
    ASSERT_TRUE(test::pumpMainUntil([&] { return received == 100 * piece || outcome.has_value(); }));
    ASSERT_FALSE(outcome.has_value()) << (*outcome ? (*outcome)->text : "");
  }

  // Then nothing: 30 s after the last piece it fails. (The guard is far longer than the failure's
  // way to the main queue, and far shorter than the time-out would be in real time.)
  test::clock().advance(30.1);
  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome.has_value(); }, 10s));
  ASSERT_TRUE(outcome->has_value());
  EXPECT_EQ((*outcome)->code, io::HttpErrorCode::TimedOut);
  EXPECT_EQ((*outcome)->text, "no progress for 30.000000 s");
  EXPECT_EQ(received, 300);
  EXPECT_FALSE(std::filesystem::exists(destination));
  // The unfinished data must be gone as well, not just the file under its final name.
  EXPECT_FALSE(std::filesystem::exists(base::Folders::temporary() / "trickled.bin.download"));
}

TEST_F(DownloadTest, ADownloadedFileIsPrivateWhateverTheUmask) {
  const auto destination = base::Folders::temporary() / "private-download.jpg";
  std::filesystem::remove(destination);
  // With a mask of 0 the system takes no permissions away, so the restriction to the owner has to
  // come from the client.
  const mode_t saved = ::umask(0);
  io::HttpClient client;
  std::optional<std::optional<io::HttpError>> outcome;
  client.download(server_.baseUrl() + "/picture.jpg", destination, nullptr,
                  [&](const io::HttpOperationRef&, const std::optional<io::HttpError>& error) {
                    outcome = error;
                  });
  // The result is kept rather than asserted at once: the mask belongs to the whole process and
  // must be restored before an assertion can leave the test.
  const bool finished = test::pumpMainUntil([&] { return outcome.has_value(); });
  ::umask(saved);
  ASSERT_TRUE(finished);
  EXPECT_FALSE(outcome->has_value());
  struct stat info {};
  ASSERT_EQ(::stat(destination.c_str(), &info), 0);
  // 07777 drops the file type and keeps the permission and special bits, so the comparison demands
  // reading and writing for the owner and nothing else.
  EXPECT_EQ(info.st_mode & 07777, 0600u);
  std::filesystem::remove(destination);
}

TEST_F(DownloadTest, AFailedDownloadLeavesNoFile) {
  const auto folder = base::Folders::temporary() / "failed-download";
  // The folder is the test's own and starts empty, so the last check finds any leftover, whatever
  // its name.
  std::filesystem::remove_all(folder);
  ASSERT_TRUE(base::Folders::ensure(folder));
  const auto destination = folder / "picture.jpg";
  io::HttpClient client;
  std::optional<std::optional<io::HttpError>> outcome;
  // This path is answered with 404 and the body "missing". That body must not end up in the
  // destination.
  client.download(server_.baseUrl() + "/other.jpg", destination, nullptr,
                  [&](const io::HttpOperationRef&, const std::optional<io::HttpError>& error) {
                    outcome = error;
                  });
  ASSERT_TRUE(test::pumpMainUntil([&] { return outcome.has_value(); }));
  ASSERT_TRUE(outcome->has_value());
  EXPECT_EQ((*outcome)->code, io::HttpErrorCode::BadStatus);
  EXPECT_EQ((*outcome)->statusCode, 404);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST(HttpUploadTest, MultipartUploadSendsFieldsAndFileAndProgressReachesTheWhole) {
  test::FakeUploadHost host;
  const std::string bytes(200 * 1024, 'z');
  const auto path = base::Folders::temporary() / "voice.spx";
  ASSERT_TRUE(base::writeFileAtomically(path, bytes));

  io::HttpClient client;
  std::vector<std::pair<int64_t, int64_t>> progress;
  Delivery delivery;
  io::FormFile file;
  // No file name is given apart from the path; the host is expected to receive "voice.spx", the
  // last part of the path.
  file.path = path;
  client.upload(
      host.url(), {{"token", "t-1"}, {"key", "audio/x.spx"}}, file,
      [&](int64_t done, int64_t total) { progress.emplace_back(done, total); },
      [&](const io::HttpOperationRef&, const base::Json& answer) {
        ++delivery.successes;
        delivery.answer = answer;
      },
      [&](const io::HttpOperationRef&, const io::HttpError& error) {
        ++delivery.failures;
        delivery.error = error;
      });
  ASSERT_TRUE(test::pumpMainUntil([&] { return delivery.count() > 0; }));

  ASSERT_EQ(delivery.successes, 1) << (delivery.error ? delivery.error->text : "");
  EXPECT_EQ(delivery.answer["key"], "audio/x.spx");
  const auto uploads = host.uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].fields.at("token"), "t-1");
  EXPECT_EQ(uploads[0].fields.at("key"), "audio/x.spx");
  ASSERT_TRUE(uploads[0].file.has_value());
  EXPECT_EQ(uploads[0].file->fileName, "voice.spx");
  EXPECT_EQ(uploads[0].file->data, bytes);
  ASSERT_FALSE(progress.empty());
  // Progress counts the whole form, its fields and separators included, so the final figure
  // exceeds the 204800 bytes of the file.
  EXPECT_GT(progress.back().first, static_cast<int64_t>(bytes.size()));
  // The last report must reach the total; an upload that ends without it would leave a progress
  // bar short of full.
  EXPECT_EQ(progress.back().first, progress.back().second);
}

TEST(HttpUploadTest, AMissingFileFailsWithoutSending) {
  test::FakeUploadHost host;
  io::HttpClient client;
  io::FormFile file;
  // Nothing in this test creates the file, so the upload has to fail on reading it.
  file.path = base::Folders::temporary() / "absent.jpg";
  std::optional<io::HttpError> error;
  // Progress and success blocks are left out; the failure block alone is enough to learn the
  // outcome.
  client.upload(host.url(), {}, file, nullptr, nullptr,
                [&](const io::HttpOperationRef&, const io::HttpError& e) { error = e; });
  ASSERT_TRUE(test::pumpMainUntil([&] { return error.has_value(); }));
  EXPECT_EQ(error->code, io::HttpErrorCode::FileError);
  // Nothing arrived at the host: the missing file is noticed before an upload reaches it, so no
  // form without its file is recorded.
  EXPECT_TRUE(host.uploads().empty());
}

}  // namespace

}  // namespace http_client_test
