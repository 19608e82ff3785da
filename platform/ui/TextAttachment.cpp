/*
 * Carries pictures through attributed text by number. Encoding finds or adds an equal attachment
 * in a shared table and writes its index into a link; decoding parses the index and looks it up.
 * Entries are never removed or reordered, so an index once handed out stays valid.
 */
#include "ui/TextAttachment.h"

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

namespace ui {
namespace {

constexpr std::string_view kScheme = "x-attachment:";

struct Interned {
  std::mutex mutex;
  std::vector<std::shared_ptr<const TextAttachment>> attachments;
};

Interned& interned() {
  static Interned table;
  return table;
}

// Images compare by pointer, so two Image objects with equal pixels make two entries.
bool same(const TextAttachment& a, const TextAttachment& b) {
  return a.image == b.image && a.ascent == b.ascent && a.descent == b.descent && a.width == b.width &&
         a.contentInsets == b.contentInsets;
}

}  // namespace

AttributedString TextAttachment::attributedString(const TextAttachment& attachment) {
  Interned& table = interned();
  size_t index = 0;
  {
    std::lock_guard lock(table.mutex);
    while (index < table.attachments.size() && !same(*table.attachments[index], attachment)) ++index;
    if (index == table.attachments.size()) table.attachments.push_back(std::make_shared<TextAttachment>(attachment));
  }
  TextAttributes attributes;
  attributes.link = std::string(kScheme) + std::to_string(index);
  return AttributedString(std::string(kCharacter), attributes);
}

std::shared_ptr<const TextAttachment> TextAttachment::fromAttributes(const TextAttributes& attributes) {
  if (!attributes.link || attributes.link->rfind(kScheme, 0) != 0) return nullptr;
  const std::string number = attributes.link->substr(kScheme.size());
  char* end = nullptr;
  const unsigned long index = std::strtoul(number.c_str(), &end, 10);
  // "x-attachment:12" gives 12, while "12a" stops at the a and is refused. An empty number needs
  // its own test, because end then points at the terminator too.
  if (number.empty() || *end != '\0') return nullptr;
  Interned& table = interned();
  std::lock_guard lock(table.mutex);
  return index < table.attachments.size() ? table.attachments[index] : nullptr;
}

}  // namespace ui
