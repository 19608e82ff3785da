#pragma once
// Reads a source tree for its notifications: each name posted and each name observed, the keys the
// posters' user info carries and the keys the observers read from it. A name is read where the
// code writes it: a text, a named constant, a local set from one of those (or from a choice
// between them), a table walked by a loop, or a parameter of a function that posts or observes
// for its callers (its calls are read in its place).

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

// A place in the tree: a file relative to the scanned root, and a line.
struct SourcePlace {
    std::string file;
    int line = 0;

    std::string text() const { return file + ":" + std::to_string(line); }
    bool operator<(const SourcePlace& other) const
    {
        return file != other.file ? file < other.file : line < other.line;
    }
    bool operator==(const SourcePlace& other) const = default;
};

struct NotificationUse {
    std::set<SourcePlace> posters;
    std::set<SourcePlace> observers;
    // The keys of each poster's user info; nullopt when it is made where the scan cannot see it
    // (a server's answer, a stored message).
    std::map<SourcePlace, std::optional<std::set<std::string>>> posterKeys;
    // The keys of every poster's user info together; nullopt when one poster's is not known.
    std::optional<std::set<std::string>> writtenKeys = std::set<std::string>();
    // The keys the observers read from the user info, each with the first place that reads it.
    std::map<std::string, SourcePlace> readKeys;
};

struct NotificationScanResult {
    std::map<std::string, NotificationUse> names;
    // Posts and observations whose name the scan cannot read, with the expression.
    std::vector<std::pair<SourcePlace, std::string>> unreadable;
};

class NotificationScan {
public:
    // Scans the files (path relative to the root → text).
    static NotificationScanResult scan(const std::map<std::string, std::string>& files);
    // Scans every .h and .cpp file under the folders of the root.
    static NotificationScanResult scanTree(const std::filesystem::path& root, const std::vector<std::string>& folders);
};
