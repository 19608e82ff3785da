#include "support/FakeUploadHost.h"

#include <cstdint>
#include <cstdio>

#include "base/Json.h"

namespace test {

namespace {

// The value of `name="..."` in a Content-Disposition line.
std::optional<std::string> quotedParameter(std::string_view line, std::string_view name) {
  const std::string wanted = std::string(name) + "=\"";
  size_t at = 0;
  while ((at = line.find(wanted, at)) != std::string_view::npos) {
    // "name=" must not match the end of "filename=".
    if (at == 0 || line[at - 1] == ' ' || line[at - 1] == ';') {
      const size_t start = at + wanted.size();
      const size_t end = line.find('"', start);
      if (end == std::string_view::npos) return std::nullopt;
      return std::string(line.substr(start, end - start));
    }
    at += wanted.size();
  }
  return std::nullopt;
}

}  // namespace

FakeUploadHost::FakeUploadHost()
    : server_(std::make_unique<LoopbackHttpServer>(
          [this](const HttpRequestRecord& record) { return respond(record); })) {}

FakeUploadHost::~FakeUploadHost() { server_.reset(); }

std::string FakeUploadHost::url() const { return server_->baseUrl(); }

void FakeUploadHost::failWith(int status, std::string error) {
  std::lock_guard lock(mutex_);
  failure_ = std::make_pair(status, std::move(error));
}

void FakeUploadHost::setDelay(std::chrono::milliseconds delay) {
  std::lock_guard lock(mutex_);
  delay_ = delay;
}

std::vector<FakeUploadHost::Upload> FakeUploadHost::uploads() const {
  std::lock_guard lock(mutex_);
  return uploads_;
}

bool FakeUploadHost::waitForUploads(size_t count, std::chrono::milliseconds limit) const {
  return pumpMainUntil([&] { return uploads().size() >= count; }, limit);
}

std::string FakeUploadHost::hashOf(std::string_view bytes) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

std::optional<std::vector<FakeUploadHost::Part>> FakeUploadHost::parseForm(
    std::string_view contentType, std::string_view body) {
  if (contentType.substr(0, 19) != "multipart/form-data") return std::nullopt;
  const size_t at = contentType.find("boundary=");
  if (at == std::string_view::npos) return std::nullopt;
  const std::string delimiter = "--" + std::string(contentType.substr(at + 9));
  std::vector<Part> parts;
  size_t position = body.find(delimiter);
  if (position == std::string_view::npos) return std::nullopt;
  while (true) {
    position += delimiter.size();
    if (body.substr(position, 2) == "--") return parts;  // the closing delimiter
    if (body.substr(position, 2) != "\r\n") return std::nullopt;
    position += 2;
    const size_t headEnd = body.find("\r\n\r\n", position);
    if (headEnd == std::string_view::npos) return std::nullopt;
    Part part;
    std::string_view head = body.substr(position, headEnd - position);
    while (!head.empty()) {
      const size_t lineEnd = head.find("\r\n");
      const std::string_view line = head.substr(0, lineEnd);
      if (line.starts_with("Content-Disposition:")) {
        part.name = quotedParameter(line, "name").value_or("");
        part.fileName = quotedParameter(line, "filename");
      } else if (line.starts_with("Content-Type:")) {
        part.contentType = std::string(line.substr(13));
        part.contentType.erase(0, part.contentType.find_first_not_of(' '));
      }
      head = lineEnd == std::string_view::npos ? std::string_view() : head.substr(lineEnd + 2);
    }
    const size_t dataStart = headEnd + 4;
    const size_t next = body.find("\r\n" + delimiter, dataStart);
    if (next == std::string_view::npos) return std::nullopt;
    part.data = std::string(body.substr(dataStart, next - dataStart));
    parts.push_back(std::move(part));
    position = next + 2;
  }
}

HttpAnswer FakeUploadHost::respond(const HttpRequestRecord& record) {
  Upload upload;
  upload.path = record.path;
  upload.contentType = record.header("Content-Type");
  auto parts = parseForm(upload.contentType, record.body);
  if (parts) {
    upload.parts = *parts;
    for (const auto& part : *parts) {
      if (part.fileName) {
        if (part.name == "file") upload.file = part;
      } else {
        upload.fields[part.name] = part.data;
      }
    }
  }

  std::lock_guard lock(mutex_);
  uploads_.push_back(upload);
  auto refuse = [this](int status, const std::string& error) {
    return HttpAnswer{status, "application/json", base::Json{{"error", error}}.dump(), delay_};
  };
  if (!parts) return refuse(400, "not a multipart form");
  if (failure_) return refuse(failure_->first, failure_->second);
  if (upload.fields["token"].empty()) return refuse(401, "token not specified");
  if (!upload.file) return refuse(400, "file not specified");
  const base::Json answer = {{"key", upload.fields["key"]}, {"hash", hashOf(upload.file->data)}};
  return HttpAnswer{200, "application/json", answer.dump(), delay_};
}

}  // namespace test
