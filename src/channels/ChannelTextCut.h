#pragma once
// Cuts a text typed into a channel's form to at most a number of UTF-16 units, never inside a
// character: an emoji or any other composed character that would cross the limit goes whole.

#include <cstddef>
#include <string>
#include <string_view>

std::string channelCutToUnits(std::string_view text, size_t maxUnits);
