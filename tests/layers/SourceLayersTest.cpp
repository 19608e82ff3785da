// The includes of src/ against its layer table (src/layers.txt). The includes that still go against
// it are listed in src/layer-breaks.txt: a new one fails, and so does a listed one that no longer
// exists, so that the list only shrinks and stays true.

#include "layers/IncludeScan.h"
#include "layers/LayerTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

namespace SourceLayersTest {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lines(const std::vector<IncludeBreak>& items)
{
    std::string text;
    for (const auto& item : items)
        text += "  " + IncludeScan::line(item) + "\n";
    return text;
}

TEST(SourceLayers, EveryIncludeOfSrcKeepsToTheTableOrIsAListedBreak)
{
    const fs::path src = fs::path(ZORVI_SOURCE_DIR) / "src";
    const auto table = LayerTable::parse(readFile(src / "layers.txt"));
    const auto found = IncludeScan::breaks(src, table);
    auto listed = IncludeScan::parseList(readFile(src / "layer-breaks.txt"));
    std::sort(listed.begin(), listed.end());
    ASSERT_TRUE(std::adjacent_find(listed.begin(), listed.end()) == listed.end()) << "layer-breaks.txt lists a line twice";

    std::vector<IncludeBreak> added;
    std::set_difference(found.begin(), found.end(), listed.begin(), listed.end(), std::back_inserter(added));
    std::vector<IncludeBreak> gone;
    std::set_difference(listed.begin(), listed.end(), found.begin(), found.end(), std::back_inserter(gone));

    EXPECT_TRUE(added.empty()) << added.size()
                               << " include(s) go against src/layers.txt (a room includes only the rooms below it; "
                                  "reach another feature's screen through the screen registry, and its services "
                                  "through the public headers of a feature below yours in the table):\n"
                               << lines(added);
    EXPECT_TRUE(gone.empty()) << gone.size() << " line(s) of src/layer-breaks.txt no longer exist; delete them:\n"
                              << lines(gone);
}

} // namespace SourceLayersTest
