/*
 * Builds and parses the addresses that carry a service's answer, and delivers them to one
 * registered opener. make() and read() are counterparts: each name and value is escaped on the way
 * out, and split before being unescaped on the way in. open() only queues; the opener is looked up
 * when the main queue reaches the address. The opener is the only shared state, and openerMutex
 * guards it.
 */
#include "sdk/ReturnAddress.h"

#include <mutex>

#include "base/Queue.h"

namespace sdk {

namespace {

std::mutex openerMutex;
// Callers must hold openerMutex while they use the returned reference.
ReturnAddress::Opener& registeredOpener() {
  static ReturnAddress::Opener instance;
  return instance;
}

std::string encodeField(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps bytes from 128 up positive, as the shift and the table index below
  // need.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      // The high half of the byte comes first: '&' is 0x26 and becomes "%26". Multi-byte UTF-8
      // text is escaped byte by byte.
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

int hexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A malformed escape is kept as it stands rather than read past the text's end.
std::string decodeField(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // Both digits must exist and be hexadecimal. "%4" at the end and "%zz" are copied through
    // unchanged.
    if (text[i] == '%' && i + 2 < text.size() && hexDigitValue(text[i + 1]) >= 0 && hexDigitValue(text[i + 2]) >= 0) {
      // "%2F" gives 2 * 16 + 15 = 47, which is '/'.
      out += static_cast<char>(hexDigitValue(text[i + 1]) * 16 + hexDigitValue(text[i + 2]));
      i += 2;
    } else if (text[i] == '+') {
      // encodeField() writes a space as "%20" and a plus as "%2B", so this reading of a bare '+'
      // does not disturb its own output.
      out += ' ';
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

std::string ReturnAddress::make(const std::string& prefix, const Fields& fields) {
  std::string address = prefix + "://response";
  char separator = '?';
  // The map yields fields sorted by name, not in the order given: type=send and result=0 come out
  // as "?result=0&type=send". Without fields there is no '?' at all.
  for (const auto& [name, value] : fields) {
    address += separator;
    address += encodeField(name) + "=" + encodeField(value);
    separator = '&';
  }
  return address;
}

std::optional<ReturnAddress::Fields> ReturnAddress::read(const std::string& address, const std::string& prefix) {
  if (prefix.empty() || address.compare(0, prefix.size() + 3, prefix + "://") != 0) return std::nullopt;
  Fields fields;
  const size_t query = address.find('?', prefix.size() + 3);
  // A matching address without a query gives an empty map, which callers can tell apart from
  // nullopt.
  if (query == std::string::npos) return fields;
  size_t start = query + 1;
  // start may equal the size after a trailing '&'; substr() then gives an empty pair, which is
  // skipped, and the next start ends the loop.
  while (start <= address.size()) {
    size_t end = address.find('&', start);
    if (end == std::string::npos) end = address.size();
    const std::string pair = address.substr(start, end - start);
    if (!pair.empty()) {
      const size_t equals = pair.find('=');
      if (equals == std::string::npos) {
        fields[decodeField(pair)] = "";
      } else {
        // Only the first '=' separates, so "a=b=c" gives a the value "b=c". Decoding after the
        // split keeps escaped separators inside their value. A repeated name keeps its last value.
        fields[decodeField(pair.substr(0, equals))] = decodeField(pair.substr(equals + 1));
      }
    }
    start = end + 1;
  }
  return fields;
}

bool ReturnAddress::intField(const Fields& fields, const std::string& name, int& value) {
  const auto found = fields.find(name);
  if (found == fields.end()) return false;
  try {
    size_t used = 0;
    // stoi throws when there is no number or it does not fit an int; the catch turns both into
    // false.
    const int read = std::stoi(found->second, &used);
    // "12x" uses 2 of 3 characters and is refused, not read as 12.
    if (used != found->second.size()) return false;
    value = read;
    return true;
  } catch (...) {
    return false;
  }
}

std::string ReturnAddress::textField(const Fields& fields, const std::string& name) {
  const auto found = fields.find(name);
  return found == fields.end() ? std::string() : found->second;
}

void ReturnAddress::setOpener(Opener newOpener) {
  std::lock_guard lock(openerMutex);
  registeredOpener() = std::move(newOpener);
}

void ReturnAddress::open(const std::string& address) {
  base::Queue::main().async([address] {
    Opener current;
    {
      // The opener is copied under the lock and called after it is released, so it can itself call
      // setOpener() without deadlock.
      std::lock_guard lock(openerMutex);
      current = registeredOpener();
    }
    if (current) current(address);
  });
}

}  // namespace sdk
