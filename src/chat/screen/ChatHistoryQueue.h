#pragma once
// Where the chat screens read their pages of stored messages.

namespace base {
class Queue;
}  // namespace base

// The serial queue that reads the chat screens' pages from the store, one after another in the
// order they were asked for; what it reads is handed to the main queue. Nothing else runs on it,
// so a page never waits behind other background work, and the main thread never waits for it.
base::Queue& chatHistoryQueue();
