#pragma once
// Finds the includes of a source tree that go against its layer table.

#include <filesystem>
#include <string>
#include <vector>

class LayerTable;

// One include against the table: the including file and the included path, both relative to src/.
struct IncludeBreak {
    std::string file;
    std::string include;

    bool operator<(const IncludeBreak& other) const
    {
        return file != other.file ? file < other.file : include < other.include;
    }
    bool operator==(const IncludeBreak& other) const = default;
};

class IncludeScan {
public:
    // Every `#include "..."` of a file under `srcDir` whose path names a file of `srcDir` (the
    // platform's headers and the generated ones are not of the tree) and whose room the including
    // room may not include (another feature's file that is not its public header is one), sorted.
    // A file in no room of the table is a break of its own, listed with the include "-". Throws
    // std::runtime_error naming them when public headers of the table are not files of `srcDir`.
    static std::vector<IncludeBreak> breaks(const std::filesystem::path& srcDir, const LayerTable& table);

    // A break as one line: "file include".
    static std::string line(const IncludeBreak& item);
};
