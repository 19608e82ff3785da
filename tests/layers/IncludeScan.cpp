/*
 * Checks the table's public headers first, then walks the source tree, finds each file's room and
 * tests its quoted includes against that room. Breaks are gathered as the walk goes and sorted at
 * the end.
 */
#include "layers/IncludeScan.h"

#include "layers/LayerTable.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

std::vector<IncludeBreak> IncludeScan::breaks(const fs::path& srcDir, const LayerTable& table)
{
    // Anchored to the start of the line, so an include behind "//" doesn't match, while spaces
    // around the "#" do. Group 1 is the path between the quotes.
    static const std::regex includeLine(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::string missing;
    for (const auto& header : table.publicHeaders()) {
        if (!fs::is_regular_file(srcDir / header))
            missing += " " + header;
    }
    if (!missing.empty())
        throw std::runtime_error("the layer table names public headers that do not exist:" + missing);

    std::vector<IncludeBreak> found;
    for (const auto& entry : fs::recursive_directory_iterator(srcDir)) {
        if (!entry.is_regular_file())
            continue;
        const auto extension = entry.path().extension();
        if (extension != ".h" && extension != ".cpp")
            continue;
        const std::string file = entry.path().lexically_relative(srcDir).generic_string();
        const std::string room = table.roomOf(file);
        if (room.empty()) {
            found.push_back({file, "-"});
            // A file without a room has nothing to be checked against, so its includes are not
            // read.
            continue;
        }
        std::ifstream in(entry.path());
        std::string text;
        std::smatch match;
        while (std::getline(in, text)) {
            // The plain search spares lines without the word the slower regex.
            if (text.find("include") == std::string::npos || !std::regex_search(text, match, includeLine))
                continue;
            const std::string included = match[1].str();
            if (included.find('/') == std::string::npos || !fs::is_regular_file(srcDir / included))
                continue;
            if (!table.mayIncludeFile(room, included))
                found.push_back({file, included});
        }
    }
    // Directory iteration has no specified order; sorting makes the result repeatable.
    std::sort(found.begin(), found.end());
    return found;
}

std::string IncludeScan::line(const IncludeBreak& item)
{
    return item.file + " " + item.include;
}
