// Every include of src/ against its layer table (src/layers.txt): one that goes against it fails,
// named with its file.

#include "layers/IncludeScan.h"
#include "layers/LayerTable.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace SourceLayersTest {

namespace fs = std::filesystem;

// Reads the whole file into one text. The check is a non-fatal one because a fatal one cannot be
// used in a function that returns a value: an unreadable file fails the test, and the caller goes
// on with an empty text.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << "cannot read " << path;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes one indented line for each break, and gives an empty text for an empty list.
std::string lines(const std::vector<IncludeBreak>& items)
{
    std::string text;
    for (const auto& item : items)
        text += "  " + IncludeScan::line(item) + "\n";
    return text;
}

TEST(SourceLayers, EveryIncludeOfSrcKeepsToTheTable)
{
    const fs::path src = fs::path(ZORVI_SOURCE_DIR) / "src";
    // The table is read from the same src folder that is scanned, so both come from one source
    // tree.
    const auto found = IncludeScan::breaks(src, LayerTable::parse(readFile(src / "layers.txt")));
    EXPECT_TRUE(found.empty()) << found.size()
                               << " include(s) go against src/layers.txt (a room includes only the rooms below it; "
                                  "reach another feature's screen through the screen registry, and its services "
                                  "through the public headers of a feature below yours in the table):\n"
                               << lines(found);
}

} // namespace SourceLayersTest
