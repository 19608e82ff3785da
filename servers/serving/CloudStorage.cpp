#include "serving/CloudStorage.h"

#include <openssl/rand.h>
#include <openssl/sha.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "base/Digest.h"
#include "base/Folders.h"
#include "base/Json.h"
#include "base/Log.h"
#include "serving/CloudPictures.h"
#include "serving/FormData.h"
#include "serving/DescriptorShare.h"
#include "serving/LoopbackHttpServer.h"
#include "serving/ServingStore.h"

namespace serving {

namespace {

std::string cloudSha256Hex(std::string_view bytes) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), digest);
  return base::hexEncode(std::string_view(reinterpret_cast<const char*>(digest), sizeof digest));
}

int64_t cloudNowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

HttpAnswer cloudError(int status, const std::string& error) {
  return HttpAnswer{status, "application/json", base::toJsonText(base::Json{{"error", error}})};
}

// "%41" -> "A"; nothing when an escape is broken.
std::optional<std::string> cloudPercentDecoded(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out.push_back(text[i]);
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const std::string hex(text.substr(i + 1, 2));
    if (!std::isxdigit(static_cast<unsigned char>(hex[0])) ||
        !std::isxdigit(static_cast<unsigned char>(hex[1])))
      return std::nullopt;
    out.push_back(static_cast<char>(std::strtol(hex.c_str(), nullptr, 16)));
    i += 2;
  }
  return out;
}

// A whole number in [1, limit] written in decimal digits alone.
std::optional<int> cloudSide(std::string_view text, int limit) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > limit) return std::nullopt;
  return value;
}

std::string cloudContentType(std::string_view bytes) {
  if (bytes.substr(0, 3) == "\xFF\xD8\xFF") return "image/jpeg";
  if (bytes.substr(0, 8) == "\x89PNG\r\n\x1A\n") return "image/png";
  if (bytes.substr(0, 4) == "GIF8") return "image/gif";
  if (bytes.substr(0, 4) == "OggS") return "audio/ogg";
  if (bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "AVI ") return "video/x-msvideo";
  return "application/octet-stream";
}

}  // namespace

CloudStorage::CloudStorage(ServingStore& store, uint16_t port)
    : store_(store), folder_(store.folder() / "cloud") {
  if (!base::Folders::ensure(folder_))
    throw std::runtime_error("cannot make the storage folder " + folder_.string());
  ::chmod(folder_.c_str(), 0700);
  store_.makeTables(
      "CREATE TABLE IF NOT EXISTS cloud_tokens(token_digest TEXT PRIMARY KEY, "
      "expires INTEGER NOT NULL);"
      "CREATE TABLE IF NOT EXISTS cloud_files(key TEXT PRIMARY KEY, size INTEGER NOT NULL, "
      "hash TEXT NOT NULL, content_type TEXT NOT NULL, stored INTEGER NOT NULL);");
  // An upload is one file in a multipart body; sizing pictures runs off the thread that reads
  // the connections.
  LoopbackHttpServer::Limits limits;
  limits.maxConnections = DescriptorShare::connectionCap();
  limits.maxBodySize = kMaxFileSize + 64 * 1024;
  limits.readDeadline = std::chrono::seconds(60);
  limits.handlerThread = true;
  server_ = std::make_unique<LoopbackHttpServer>(
      [this](const HttpRequestRecord& record) { return respond(record); }, port, limits);
}

CloudStorage::~CloudStorage() { server_.reset(); }

uint16_t CloudStorage::port() const { return server_->port(); }
std::string CloudStorage::uploadHost() const { return server_->baseUrl(); }
std::string CloudStorage::downloadUrl() const { return server_->baseUrl() + "/"; }

CloudStorage::UploadToken CloudStorage::issueToken() {
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) return {};
  UploadToken token{base::hexEncode(std::string_view(reinterpret_cast<const char*>(bytes),
                                                     sizeof bytes)),
                    kTokenLife.count()};
  const int64_t now = cloudNowSeconds();
  const bool stored = store_.write([&](ServingStore::Work& work) {
    work.run("DELETE FROM cloud_tokens WHERE expires <= ?1", {now});
    work.run("INSERT INTO cloud_tokens(token_digest, expires) VALUES(?1, ?2)",
             {cloudSha256Hex(token.token), now + token.seconds});
    return true;
  });
  return stored ? token : UploadToken{};
}

bool CloudStorage::tokenIsGood(const std::string& token) {
  if (token.empty()) return false;
  bool good = false;
  store_.read([&](ServingStore::Work& work) {
    good = work.value("SELECT 1 FROM cloud_tokens WHERE token_digest = ?1 AND expires > ?2",
                      {cloudSha256Hex(token), cloudNowSeconds()})
               .has_value();
  });
  return good;
}

bool CloudStorage::isSafeKey(const std::string& key) {
  if (key.empty() || key.size() > kMaxKeyLength) return false;
  size_t start = 0;
  for (;;) {
    const size_t slash = key.find('/', start);
    const std::string_view part =
        std::string_view(key).substr(start, slash == std::string::npos ? std::string::npos
                                                                       : slash - start);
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

std::filesystem::path CloudStorage::pathOf(const std::string& key) const { return folder_ / key; }

std::optional<std::string> CloudStorage::file(const std::string& key) {
  if (!isSafeKey(key)) return std::nullopt;
  return base::readFile(pathOf(key));
}

bool CloudStorage::put(const std::string& key, const std::string& bytes) {
  if (!isSafeKey(key) || bytes.size() > kMaxFileSize) return false;
  const std::filesystem::path path = pathOf(key);
  if (!base::Folders::ensure(path.parent_path())) return false;
  for (auto folder = path.parent_path(); folder != folder_ && folder.string().size() >
                                                                 folder_.string().size();
       folder = folder.parent_path())
    ::chmod(folder.c_str(), 0700);
  if (!base::writeFileAtomically(path, bytes)) return false;
  ::chmod(path.c_str(), 0600);
  const std::string hash = cloudSha256Hex(bytes);
  return store_.write([&](ServingStore::Work& work) {
    work.run("INSERT OR REPLACE INTO cloud_files(key, size, hash, content_type, stored) "
             "VALUES(?1, ?2, ?3, ?4, ?5)",
             {key, static_cast<int64_t>(bytes.size()), hash, cloudContentType(bytes),
              cloudNowSeconds()});
    return true;
  });
}

HttpAnswer CloudStorage::respond(const HttpRequestRecord& record) {
  const size_t question = record.path.find('?');
  const std::string path = record.path.substr(0, question);
  const std::string query = question == std::string::npos ? "" : record.path.substr(question + 1);
  if (record.method == "POST" && path == "/") return upload(record);
  if ((record.method != "GET" && record.method != "POST") || path.size() < 2 || path[0] != '/')
    return cloudError(404, "no such file or directory");
  const std::optional<std::string> key = cloudPercentDecoded(std::string_view(path).substr(1));
  if (!key || !isSafeKey(*key)) {
    base::log::info("cloud storage: a download under a key that is not a name was refused");
    return cloudError(400, "invalid key");
  }
  return download(*key, query, record.method == "POST");
}

HttpAnswer CloudStorage::upload(const HttpRequestRecord& record) {
  if (record.body.size() > kMaxFileSize + 64 * 1024) return cloudError(413, "file too large");
  const auto parts = parseFormData(record.header("Content-Type"), record.body);
  if (!parts) return cloudError(400, "invalid multipart format");
  std::string token;
  std::optional<std::string> key;
  const FormPart* file = nullptr;
  for (const auto& part : *parts) {
    if (part.fileName && part.name == "file") file = &part;
    if (part.fileName) continue;
    if (part.name == "token") token = part.data;
    if (part.name == "key") key = part.data;
  }
  if (token.empty()) return cloudError(401, "token not specified");
  if (!tokenIsGood(token)) {
    base::log::info("cloud storage: an upload with a token it did not issue (or one expired)");
    return cloudError(401, "bad token");
  }
  if (!file) return cloudError(400, "file not specified");
  if (!key || !isSafeKey(*key)) {
    base::log::info("cloud storage: an upload under a key that is not a name was refused");
    return cloudError(400, "invalid key");
  }
  if (file->data.size() > kMaxFileSize) return cloudError(413, "file too large");
  const std::string hash = cloudSha256Hex(file->data);
  std::string storedHash;
  store_.read([&](ServingStore::Work& work) {
    storedHash = work.text("SELECT hash FROM cloud_files WHERE key = ?1", {*key});
  });
  // A key keeps its first file; the same file again is taken as it was.
  if (!storedHash.empty() && storedHash != hash) return cloudError(614, "file exists");
  if (storedHash.empty() && !put(*key, file->data)) return cloudError(500, "the file could not be kept");
  base::log::info("cloud storage: kept \"" + base::log::escaped(*key) + "\" (" +
                  std::to_string(file->data.size()) + " bytes)");
  return HttpAnswer{200, "application/json",
                    base::toJsonText(base::Json{{"key", *key}, {"hash", hash}})};
}

HttpAnswer CloudStorage::download(const std::string& key, const std::string& query, bool post) {
  const std::filesystem::path path = pathOf(key);
  std::error_code error;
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
    std::optional<std::string> bytes = base::readFile(path);
    if (!bytes) return cloudError(404, "Document not found");
    std::string type = cloudContentType(*bytes);
    return HttpAnswer{200, std::move(type), std::move(*bytes)};
  }
  // imageView2/<mode>/w/<width>/h/<height>, either side may be left out.
  std::vector<std::string> fields;
  for (size_t start = 0;;) {
    const size_t slash = query.find('/', start);
    fields.push_back(query.substr(start, slash == std::string::npos ? slash : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  if (fields.size() < 2 || fields[0] != "imageView2" || fields.size() % 2 != 0)
    return cloudError(400, "invalid fop");
  const std::optional<int> mode = fields[1] == "0" ? std::optional<int>(0) : cloudSide(fields[1], 5);
  if (!mode) return cloudError(400, "invalid fop");
  std::optional<int> width;
  std::optional<int> height;
  for (size_t i = 2; i + 1 < fields.size(); i += 2) {
    const std::optional<int> side = cloudSide(fields[i + 1], kMaxPictureSide);
    if (!side) return cloudError(400, "invalid fop");
    if (fields[i] == "w") {
      width = side;
    } else if (fields[i] == "h") {
      height = side;
    } else {
      return cloudError(400, "invalid fop");
    }
  }
  const std::optional<CloudPictureInfo> info = cloudPictureInfo(path);
  if (!info) return cloudError(400, "unsupported format");
  if (info->width > kMaxDecodedSide || info->height > kMaxDecodedSide)
    return cloudError(400, "picture too large");
  // A side left out follows the other at the picture's proportions.
  if (!width && !height) {
    width = info->width;
    height = info->height;
  } else if (!width) {
    width = *mode == 1 ? *height
                       : std::max(1, static_cast<int>(static_cast<int64_t>(*height) *
                                                      info->width / info->height));
  } else if (!height) {
    height = *mode == 1 ? *width
                        : std::max(1, static_cast<int>(static_cast<int64_t>(*width) *
                                                       info->height / info->width));
  }
  std::optional<std::string> resized = cloudPictureResized(path, mode.value_or(0), *width, *height);
  if (!resized) return cloudError(400, "unsupported format");
  std::string type = cloudContentType(*resized);
  return HttpAnswer{200, std::move(type), std::move(*resized)};
}

}  // namespace serving
