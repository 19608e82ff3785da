#pragma once
// How many screens and views exist at this moment: what a test or a long run reads to see that
// nothing outlives what it belongs to.

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace ui {

class ViewController;

// View controllers alive now, of every kind.
size_t liveViewControllerCount();
// The same, by class name (demangled), for a report of what is still held.
std::map<std::string, size_t> liveViewControllersByKind();
// The controllers alive now, in no order. Main thread: valid until a controller goes.
std::vector<ViewController*> liveViewControllers();
// Views alive now, of every kind.
size_t liveViewCount();

}  // namespace ui
