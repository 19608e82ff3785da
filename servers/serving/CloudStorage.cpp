/*
 * Keeps uploaded files in a "cloud" folder beside the store's tables, and serves them over a
 * loopback HTTP server. A token from issueToken comes first; a POST to "/" then spends it in
 * upload, which checks the token, the key and the quota before put writes the file and its row.
 * Other requests name a key in their path and go through respond to download, which hands picture
 * sizes to resized. Downloads read the disk alone, while the rows serve the token, duplicate and
 * quota checks. A key must pass isSafeKey before it becomes a path.
 */
#include "serving/CloudStorage.h"

#include <algorithm>

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <set>
#include <string_view>
#include <vector>

#include "base/Clock.h"
#include "base/Digest.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/Log.h"
#include "base/LogBounds.h"
#include "serving/CloudPictures.h"
#include "serving/FormData.h"
#include "serving/DescriptorShare.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

// Gives 64 hex characters for the 32-byte digest. Both the files' hashes and the tokens' digests
// are made here, so a change of its form would no longer match the rows already stored.
std::string cloudSha256Hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return base::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

// Cut to whole seconds, as the integer columns `expires` and `stored` hold them.
int64_t cloudNowSeconds() {
  return static_cast<int64_t>(base::now());
}

HttpAnswer cloudError(int status, const std::string& error) {
  return HttpAnswer{status, "application/json", base::toJsonText(base::Json{{"error", error}})};
}

// "%41" -> "A"; nothing when an escape is broken.
std::optional<std::string> cloudPercentDecoded(std::string_view text) {
  // Only "%" escapes are turned back; a "+" stays a plus and is not read as a space.
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    // Both digits must be there: in "%41" the last index is 2 and the size 3, which passes, while
    // "%4" has size 2 and is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const std::string hex(text.substr(i + 1, 2));
    // Checked before strtol, which would also take a sign or a leading space, so that "%+4" would
    // pass as the byte 4.
    if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[1])))
      return std::nullopt;
    out.push_back(static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)));
    // Steps over the two digits; the loop's own step passes the third character of the escape.
    i += 2;
  }
  return out;
}

// The type is judged by the first bytes, not by the key's ending or by what the uploader declared.
// Stored files and freshly resized pictures both get their type this way.
std::string cloudContentType(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return "image/jpeg";
  if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n") return "image/png";
  if (bytes.substr(0, 4) == "GIF8") return "image/gif";
  if (bytes.substr(0, 4) == "OggS") return "audio/ogg";
  if (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "AVI ") return "video/x-msvideo";
  return "application/octet-stream";
}

// The one range of bytes a Range header asks of a file of `size` bytes ("bytes=a-b", "bytes=a-",
// or the last n bytes "bytes=-n"): its first and last byte, the last kept within the file; false
// in `within` when no byte of the file lies in it. Nothing for a header that asks no single range
// of bytes (none, several, another unit or no range at all): it is passed over.
struct CloudByteRange {
  // When this is false the other two fields stay 0 and mean nothing; the caller answers 416
  // without reading them.
  bool within = true;
  size_t first = 0;
  size_t last = 0;
};

// The three outcomes lead to three answers in download: nothing gives the whole file with 200,
// `within` false gives 416, and a range gives 206.
std::optional<CloudByteRange> cloudByteRange(std::string_view header, size_t size) {
  auto trimmed = [](std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
  };
  // Takes digits alone: from_chars reads no sign for an unsigned value, and text left over, an
  // empty string or a number too large for size_t gives nothing, which makes the whole header
  // passed over.
  auto number = [](std::string_view digits) -> std::optional<size_t> {
    size_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
  };
  header = trimmed(header);
  constexpr std::string_view kUnit = "bytes=";
  if (header.size() < kUnit.size() || header.find(',') != std::string_view::npos) return std::nullopt;
  // The unit is compared without regard to case, so "Bytes=0-9" counts as well.
  for (size_t i = 0; i < kUnit.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(header[i])) != kUnit[i]) return std::nullopt;
  const std::string_view spec = trimmed(header.substr(kUnit.size()));
  const size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return std::nullopt;
  const std::string_view from = spec.substr(0, dash);
  const std::string_view to = spec.substr(dash + 1);
  if (from.empty()) {
    const std::optional<size_t> count = number(to);
    if (!count) return std::nullopt;
    // Asking for the last 0 bytes, or for the end of an empty file, is well formed but selects no
    // byte. It has to return here, since `size - 1` below would wrap around for an empty file.
    if (*count == 0 || size == 0) return CloudByteRange{false};
    // Of 1000 bytes, "bytes=-200" gives 800 to 999. "bytes=-5000" is cut to the file's size and
    // gives 0 to 999.
    return CloudByteRange{true, size - std::min(*count, size), size - 1};
  }
  const std::optional<size_t> first = number(from);
  if (!first) return std::nullopt;
  // An open end, as in "bytes=900-", reaches the last byte. The 0 for an empty file only avoids
  // the wrap of `size - 1`; the check of `first` against the size then rejects such a range
  // anyway.
  std::optional<size_t> last = size == 0 ? 0 : size - 1;
  if (!to.empty()) {
    last = number(to);
    // A backward range such as "bytes=9-5" is treated as no range, so the whole file comes rather
    // than a 416.
    if (!last || *last < *first) return std::nullopt;
  }
  if (*first >= size) return CloudByteRange{false};
  // The end may lie past the file: "bytes=900-2000" of 1000 bytes becomes 900 to 999. Both ends
  // are inclusive.
  return CloudByteRange{true, *first, std::min(*last, size - 1)};
}

}  // namespace

// The folder, the tables and their columns are made ready before the server is, because its
// handler calls respond as soon as requests arrive. A folder that cannot be made ends the
// construction with an exception.
CloudStorage::CloudStorage(ServingStore& store, uint16_t port, size_t maxConnections,
                           std::chrono::milliseconds headTime)
    : store_(store), folder_(store.folder() / "cloud") {
  if (!base::Folders::ensure(folder_))
    throw std::runtime_error("cannot make the storage folder " + folder_.string());
  ::chmod(folder_.c_str(), 0700);
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS cloud_tokens(token_digest TEXT PRIMARY KEY, "
      "expires INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS cloud_files(key TEXT PRIMARY KEY, size INTEGER NOT NULL, "
      "hash TEXT NOT NULL, content_type TEXT NOT NULL, stored INTEGER NOT NULL);");
  // A token's user and its one key, a file's user; folders made before get the columns (their
  // files belong to nobody).
  store_.write([](ServingStore::Work& work) {
    // SQLite's ADD COLUMN has no "if not exists" and fails on a column already there, so the
    // present names are read first. In a table_info row the name is the second value.
    auto columnsOf = [&work](const char* table) {
      std::set<std::string> columns;
      for (const auto& row : work.rows(std::string("PRAGMA table_info(") + table + ")"))
        if (row.size() > 1 && row[1].is_string()) columns.insert(row[1].get<std::string>());
      return columns;
    };
    // New tables pass through here too, since the CREATE statements above leave these columns out.
    // SQLite wants a default that is not null for a NOT NULL column added later, hence the empty
    // strings, which also stand for "no user", "no key yet" and "no address" in the checks of
    // issueToken and upload.
    const std::set<std::string> tokens = columnsOf("cloud_tokens");
    if (!tokens.count("user_id"))
      work.run("ALTER TABLE cloud_tokens ADD COLUMN user_id TEXT NOT NULL DEFAULT ''");
    if (!tokens.count("file_key"))
      work.run("ALTER TABLE cloud_tokens ADD COLUMN file_key TEXT NOT NULL DEFAULT ''");
    // The address a token without a session was asked from: its files count to it.
    if (!tokens.count("address"))
      work.run("ALTER TABLE cloud_tokens ADD COLUMN address TEXT NOT NULL DEFAULT ''");
    if (!columnsOf("cloud_files").count("user_id"))
      work.run("ALTER TABLE cloud_files ADD COLUMN user_id TEXT NOT NULL DEFAULT ''");
    return true;
  });
  // An upload is one file in a multipart body; sizing pictures runs off the thread that reads
  // the connections, on several threads.
  LoopbackHttpServer::Limits limits;
  // Zero connections asked means the share worked out by DescriptorShare; a head time of zero or
  // less likewise falls back to kHeadTime.
  limits.maxConnections = maxConnections != 0 ? maxConnections : DescriptorShare::connectionCap();
  // The extra 64 KiB leaves room for the multipart boundaries, part headers and small fields
  // around a file of the largest size. The check at the start of upload uses the same sum, so the
  // two must change together.
  limits.maxBodySize = kMaxFileSize + 64 * 1024;
  limits.readDeadline = std::chrono::seconds(60);
  limits.headDeadline = headTime.count() > 0 ? headTime : kHeadTime;
  limits.maxHeldBodyBytes = kHeldUploadBytes;
  limits.minBodyBytesPerSecond = LoopbackHttpServer::kLeastBodyBytesPerSecond;
  limits.bodyGrace = LoopbackHttpServer::kBodyGrace;
  limits.handlerThreads = kHandlerThreads;
  // The sizes asked of one file take turns on one thread, whoever asks: many sizes of one large
  // picture never hold every thread while another file's small one waits.
  limits.laneOf = [](const HttpRequestRecord& record) {
    // The query is cut off so that "/a.png?imageView2/1/w/50" and "/a.png?imageView2/1/w/90" share
    // the lane "file /a.png". An upload's key stands in its body, so it gets an empty lane name
    // instead.
    const std::string path = record.path.substr(0, record.path.find('?'));
    return record.method == "GET" || (record.method == "POST" && path != "/") ? "file " + path
                                                                              : std::string();
  };
  server_ = std::make_unique<LoopbackHttpServer>(
      [this](const HttpRequestRecord& record) { return respond(record); }, port, limits);
}

// The server goes first, while the members its handler reaches through `this` still exist.
CloudStorage::~CloudStorage() { server_.reset(); }

uint16_t CloudStorage::port() const { return server_->port(); }
int CloudStorage::answersWaitingForTheirTime() const { return server_->answersWaitingForTheirTime(); }
int CloudStorage::answersStillAwaited() const { return server_->answersStillAwaited(); }
void CloudStorage::setReachable(bool reachable) { server_->setRefusing(!reachable); }
std::string CloudStorage::uploadHost() const { return server_->baseUrl(); }
// Ends in a slash so that a key can be appended as it is.
std::string CloudStorage::downloadUrl() const { return server_->baseUrl() + "/"; }

void CloudStorage::setAnonymousBounds(int64_t tokensPerHour, int64_t bytesPerHour) {
  anonymousTokens_.setCount(tokensPerHour);
  anonymousBytes_.setCount(bytesPerHour);
}

// Returns an empty string whenever no token is given: the address or user has had its share, the
// random bytes failed, or the row was not written. CloudRequests turns that into a refusal.
std::string CloudStorage::issueToken(const std::string& userId, const std::string& address) {
  if (userId.empty() && !anonymousTokens_.take(address)) {
    base::log::info("cloud storage: address " + base::log::shortened(address) +
                    " had its upload tokens without a session of the hour; refused");
    return {};
  }
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  std::string token =
      base::hexEncode(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
  const int64_t now = cloudNowSeconds();
  bool tooMany = false;
  const bool stored = store_.write([&](ServingStore::Work& work) {
    // Expired rows go before the count below, so old tokens do not use up a user's share. A token
    // counts as expired from the very second in `expires`, which agrees with the `expires > now`
    // test in upload.
    work.run("DELETE FROM cloud_tokens WHERE expires <= ?1", {now});
    // A user holds a bounded number of tokens that stored nothing yet: the program asks one for
    // each upload and uses it at once.
    if (!userId.empty()) {
      // An empty `file_key` marks a token as unused; upload fills it in after a file is taken,
      // which frees that place in the user's share.
      const auto unused = work.value(
          "SELECT COUNT(*) FROM cloud_tokens WHERE user_id = ?1 AND file_key = ''", {userId});
      tooMany = unused && unused->is_number_integer() && unused->get<int64_t>() >= kUnusedTokensPerUser;
      if (tooMany) return false;
    }
    // Only the digest is stored, so the token itself cannot be read back from the table; upload
    // hashes what it receives and looks for the same digest.
    work.run("INSERT INTO cloud_tokens(token_digest, expires, user_id, address) VALUES(?1, ?2, ?3, ?4)",
             {cloudSha256Hex(token), now + kTokenLife.count(), userId, address});
    return true;
  });
  if (tooMany)
    base::log::info("cloud storage: user " + base::log::shortened(userId) +
                    " holds his share of unused upload tokens; refused");
  return stored ? token : std::string();
}

// Decides which keys may become paths below the storage folder. The slashes are counted against
// the number of parts: if kMaxKeyParts were 4, "a/b/c/d" with three slashes would pass and
// "a/b/c/d/e" would not.
bool CloudStorage::isSafeKey(const std::string& key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  if (std::count(key.begin(), key.end(), '/') >= kMaxKeyParts) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = key.find('/', start);
    const std::string_view part =
        std::string_view(key).substr(start, slash == std::string::npos ? std::string::npos
                                                                       : slash - start);
    // An empty part means a slash at the start, at the end or doubled. The one at the start
    // matters most: joining an absolute path with `/` in std::filesystem drops the folder on the
    // left.
    if (part.empty() || part == "." || part == "..") return false;
    for (const char c : part) {
      // '@' too: the chat bubbles' skins are the objects "<skin>_l@2x.png" and "<skin>_r@2x.png".
      const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-' || c == '@';
      if (!allowed) return false;
    }
    if (slash == std::string::npos) return true;
    start = slash + 1;
  }
}

// Does no check of its own; callers pass the key through isSafeKey first.
std::filesystem::path CloudStorage::pathOf(const std::string& key) const { return folder_ / key; }

std::optional<std::string> CloudStorage::file(const std::string& key) {
  if (!isSafeKey(key)) return std::nullopt;
  return base::readFile(pathOf(key));
}

// Replaces whatever the key held and asks for no token or quota: the rule that a key keeps its
// first file, and the bounds on bytes, are kept by upload alone.
bool CloudStorage::put(const std::string& key, const std::string& bytes,
                       const std::string& userId) {
  if (!isSafeKey(key) || bytes.size() > kMaxFileSize) return false;
  const std::filesystem::path path = pathOf(key);
  if (!base::Folders::ensure(path.parent_path())) return false;
  // Walks from the file's folder up to the storage folder, which the constructor has already
  // restricted: for "a/b/c.png" it sets "a/b" and then "a". The length comparison ends the walk
  // should it ever miss the storage folder.
  for (auto folder = path.parent_path(); folder != folder_ && folder.string().size() >
                                                                 folder_.string().size();
       folder = folder.parent_path())
    ::chmod(folder.c_str(), 0700);
  if (!base::writeFileAtomically(path, bytes)) return false;
  ::chmod(path.c_str(), 0600);
  const std::string hash = cloudSha256Hex(bytes);
  // The row follows the file, so that a failed write of the file leaves no row claiming its bytes.
  return store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO cloud_files(key, size, hash, content_type, stored, user_id) "
             "VALUES(?1, ?2, ?3, ?4, ?5, ?6)",
             {key, static_cast<int64_t>(bytes.size()), hash, cloudContentType(bytes),
              cloudNowSeconds(), userId});
    return true;
  });
}

HttpAnswer CloudStorage::respond(const HttpRequestRecord& record) {
  const size_t question = record.path.find('?');
  // Without a "?" the position is npos, and substr then takes the whole path.
  const std::string path = record.path.substr(0, question);
  const std::string query = question == std::string::npos ? "" : record.path.substr(question + 1);
  if (record.method == "POST" && path == "/") {
    HttpAnswer answer = upload(record);
    if (const double delay = uploadAnswerDelay_; delay > 0) answer.notBefore = base::now() + delay;
    return answer;
  }
  if ((record.method != "GET" && record.method != "POST") || path.size() < 2 || path[0] != '/')
    return cloudError(404, "no such file or directory");
  // The query is cut before decoding and the key is checked after it, so "%2E%2E%2F" is judged as
  // "../" and an escaped "?" counts as part of the key, where it is not allowed.
  const std::optional<std::string> key = cloudPercentDecoded(std::string_view(path).substr(1));
  if (!key || !isSafeKey(*key)) {
    base::log::info("cloud storage: a download under a key that is not a name was refused");
    return cloudError(400, "invalid key");
  }
  // With If-Range the range is asked only of the file a validator of an earlier answer names (its
  // entity tag or its date), which these answers never give: the whole file comes.
  const std::string range =
      record.method == "GET" && record.header("If-Range").empty() ? record.header("Range") : "";
  return download(*key, query, record.method == "POST", range);
}

HttpAnswer CloudStorage::upload(const HttpRequestRecord& record) {
  if (record.body.size() > kMaxFileSize + 64 * 1024) return cloudError(413, "file too large");
  const auto parts = parseFormData(record.header("Content-Type"), record.body);
  if (!parts) return cloudError(400, "invalid multipart format");
  std::string token;
  std::optional<std::string> key;
  const FormPart* file = nullptr;
  // A file part is told from a field by its file name, so a "token" sent with a file name is not
  // read as the token. Of repeated fields the last one counts. `file` points into `parts`, which
  // must outlive it.
  for (const auto& part : *parts) {
    if (part.fileName && part.name == "file") file = &part;
    if (part.fileName) continue;
    if (part.name == "token") token = part.data;
    if (part.name == "key") key = part.data;
  }
  if (token.empty()) return cloudError(401, "token not specified");
  if (!file) return cloudError(400, "file not specified");
  if (!key || !isSafeKey(*key)) {
    base::log::info("cloud storage: an upload under a key that is not a name was refused");
    return cloudError(400, "invalid key");
  }
  if (file->data.size() > kMaxFileSize) return cloudError(413, "file too large");
  // Both digests are worked out before the lock is taken, so hashing a large file does not hold up
  // other uploads.
  const std::string hash = cloudSha256Hex(file->data);
  const std::string digest = cloudSha256Hex(token);

  // Held from the reading of the rows to the binding of the token. Otherwise two uploads at once
  // could both find the key free, both fit the same remaining quota, or spend one token on two
  // keys.
  std::lock_guard lock(uploadMutex_);
  struct Issued {
    std::string user;
    std::string key;
    std::string address;
  };
  std::optional<Issued> issued;
  std::string storedHash;
  int64_t userBytes = 0;
  // Collects the token's row, the hash under the key and the user's bytes so far; the decisions
  // follow outside the read. An empty `storedHash` is taken to mean that the key is free.
  store_.read([&](ServingStore::Work& work) {
    for (const auto& row : work.rows("SELECT user_id, file_key, address FROM cloud_tokens WHERE "
                                     "token_digest = ?1 AND expires > ?2",
                                     {digest, cloudNowSeconds()}))
      issued = Issued{row[0].get<std::string>(), row[1].get<std::string>(), row[2].get<std::string>()};
    storedHash = work.text("SELECT hash FROM cloud_files WHERE key = ?1", {*key});
    if (issued && !issued->user.empty()) {
      const auto sum = work.value(
          "SELECT COALESCE(SUM(size), 0) FROM cloud_files WHERE user_id = ?1", {issued->user});
      userBytes = sum && sum->is_number_integer() ? sum->get<int64_t>() : 0;
    }
  });
  if (!issued) {
    base::log::info("cloud storage: an upload with a token it did not issue (or one expired)");
    return cloudError(401, "bad token");
  }
  // A token used before still works for the same key, so a client that lost the answer can send
  // its file again.
  if (!issued->key.empty() && issued->key != *key) {
    base::log::info("cloud storage: an upload under a second key with one token was refused");
    return cloudError(401, "token is for another key");
  }
  // A key keeps its first file; the same file again is taken as it was.
  if (!storedHash.empty() && storedHash != hash) return cloudError(614, "file exists");
  // When the same file is already there, nothing is written or charged and it stays with its first
  // user, but the token is still bound below and the answer is the usual 200.
  if (storedHash.empty()) {
    const std::string& userId = issued->user;
    // Filling the quota exactly is allowed: with a bound of 1000 and 900 bytes kept, a file of 100
    // passes and one of 101 is refused.
    if (!userId.empty() &&
        userBytes + static_cast<int64_t>(file->data.size()) > maxBytesPerUser_.load()) {
      base::log::info("cloud storage: user " + userId + " has no room for a file of " +
                      std::to_string(file->data.size()) + " bytes");
      return cloudError(403, "storage quota exceeded");
    }
    // Files of no session count to the address the token was asked from.
    if (userId.empty() &&
        !anonymousBytes_.take(issued->address, static_cast<int64_t>(file->data.size()))) {
      base::log::info("cloud storage: address " + base::log::shortened(issued->address) +
                      " had its bytes without a session of the hour; a file of " +
                      std::to_string(file->data.size()) + " bytes was refused");
      return cloudError(403, "storage quota exceeded");
    }
    if (!put(*key, file->data, userId)) return cloudError(500, "the file could not be kept");
  }
  // Binds the token only after the file is kept, so an upload that failed earlier leaves it free
  // for another try, even under another key.
  store_.write([&](ServingStore::Work& work) {
    work.run("UPDATE cloud_tokens SET file_key = ?1 WHERE token_digest = ?2", {*key, digest});
    return true;
  });
  base::log::info("cloud storage: kept \"" + base::log::escaped(*key) + "\" (" +
                  std::to_string(file->data.size()) + " bytes)");
  return HttpAnswer{200, "application/json",
                    base::toJsonText(base::Json{{"key", *key}, {"hash", hash}})};
}

HttpAnswer CloudStorage::download(const std::string& key, const std::string& query, bool post,
                                  const std::string& range) {
  const std::filesystem::path path = pathOf(key);
  std::error_code error;
  // A key that names only a folder, such as "a" when "a/b.png" is stored, is answered as not
  // found. With the error code given, a failing check returns false instead of throwing.
  if (!std::filesystem::is_regular_file(path, error))
    return cloudError(404, "Document not found");
  if (post && query == "imageInfo") {
    const std::optional<CloudPictureInfo> info = cloudPictureInfo(path);
    if (!info) return cloudError(400, "unsupported format");
    return HttpAnswer{200, "application/json",
                      base::toJsonText(base::Json{
                          {"size", static_cast<int64_t>(std::filesystem::file_size(path, error))},
                          {"format", info->format},
                          {"width", info->width},
                          {"height", info->height},
                          {"colorModel", info->format == "jpeg" ? "ycbcr" : "nrgba"}})};
  }
  if (post) return cloudError(405, "method not allowed");
  if (query.empty()) {
    // The file may have gone since the check above, hence a second 404.
    std::optional<std::string> bytes = base::readFile(path);
    if (!bytes) return cloudError(404, "Document not found");
    const size_t size = bytes->size();
    const std::optional<CloudByteRange> part = cloudByteRange(range, size);
    if (part && !part->within) {
      HttpAnswer refused = cloudError(416, "range not satisfiable");
      refused.headers = {{"Content-Range", "bytes */" + std::to_string(size)}};
      return refused;
    }
    // The items in braces are evaluated from left to right, so the type is read before the bytes
    // are moved away. It also comes from the whole file, as a part from its middle would lack the
    // first bytes.
    HttpAnswer answer{200, cloudContentType(*bytes), std::move(*bytes)};
    answer.headers = {{"Accept-Ranges", "bytes"}};
    if (part) {
      answer.status = 206;
      // Both ends are inclusive, hence the 1: 900 to 999 gives 100 bytes and the header "bytes
      // 900-999/1000".
      answer.body = answer.body.substr(part->first, part->last - part->first + 1);
      answer.headers.emplace_back("Content-Range", "bytes " + std::to_string(part->first) + "-" +
                                                       std::to_string(part->last) + "/" + std::to_string(size));
    }
    return answer;
  }
  return resized(key, path, query);
}

// Checks the request and the picture's head first, then looks among the sizes already made, and
// decodes only when none fits.
HttpAnswer CloudStorage::resized(const std::string& key, const std::filesystem::path& path,
                                 const std::string& query) {
  const std::optional<CloudPictureRequest> request = cloudPictureRequest(query, kMaxPictureSide);
  if (!request) return cloudError(400, "invalid fop");
  const std::optional<int> width = request->width;
  const std::optional<int> height = request->height;
  const int mode = request->mode;
  // Only a JPEG, PNG or GIF within the bound, known by its head, is ever decoded.
  const std::optional<CloudPictureInfo> info = cloudPictureInfo(path);
  if (!info) return cloudError(400, "unsupported format");
  if (info->width > kMaxPictureSide || info->height > kMaxPictureSide)
    return cloudError(400, "picture too large");

  // Kept under the file's version as well as the size: a key's file may be put anew.
  std::error_code error;
  const auto written = std::filesystem::last_write_time(path, error).time_since_epoch().count();
  // A checked key cannot contain a line break, so the parts of the name never run together. A side
  // left out is written as 0, which no request can ask for, since sides begin at 1: width 100
  // alone in mode 1 ends in "1/100/0".
  const std::string name = key + "\n" + std::to_string(written) + "\n" +
                           std::to_string(mode) + "/" + std::to_string(width.value_or(0)) + "/" +
                           std::to_string(height.value_or(0));
  std::optional<std::string> bytes = sizes_.find(name);
  if (!bytes) {
    // The time allowed starts here, when decoding begins, not when the request came in. A failure
    // is not kept among the sizes, so the next request for it tries again.
    bytes = cloudPictureResized(path, *request, kMaxPictureSide,
                                std::chrono::steady_clock::now() + pictureTime_.load());
    if (!bytes) {
      base::log::info("cloud storage: \"" + base::log::escaped(key) +
                      "\" could not be resized (not decoded in its time, or broken)");
      return cloudError(400, "unsupported format");
    }
    ++picturesMade_;
    // Kept before the bytes are moved into the answer below.
    sizes_.keep(name, *bytes);
  }
  // Read from the result rather than the source, because a resized GIF comes back as a PNG.
  std::string type = cloudContentType(*bytes);
  return HttpAnswer{200, std::move(type), std::move(*bytes)};
}

}  // namespace serving
