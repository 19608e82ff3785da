// One clock: the program, its platform, its window and the stand-in servers read the time of day
// only through the process clock (base::now), which tests replace with a virtual one. A stand-in
// that dated its answers by the wall clock put "today" on another day than the program's, and
// made a recorded run differ from its replay.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace SourceClockTest {

namespace fs = std::filesystem;

// The one place that reads the wall clock.
constexpr const char* kTheClock = "platform/base/Clock.cpp";

TEST(SourceClock, OnlyTheProcessClockReadsTheWallClock)
{
    const fs::path root(ZORVI_SOURCE_DIR);
    const std::regex wallClock(R"(system_clock::now|\btime\s*\(\s*(nullptr|NULL|0)\s*\)|gettimeofday|CLOCK_REALTIME)");
    std::string found;
    size_t files = 0;
    for (const char* folder : {"src", "platform", "shell", "servers"}) {
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) continue;
            const std::string name = entry.path().lexically_relative(root).generic_string();
            ++files;
            if (name == kTheClock) continue;
            std::ifstream in(entry.path());
            std::stringstream whole;
            whole << in.rdbuf();
            const std::string text = whole.str();
            // Only a file that names a wall clock is read line by line.
            if (text.find("system_clock") == std::string::npos && text.find("time(") == std::string::npos &&
                text.find("gettimeofday") == std::string::npos && text.find("CLOCK_REALTIME") == std::string::npos)
                continue;
            std::istringstream lines(text);
            std::string line;
            for (int number = 1; std::getline(lines, line); ++number) {
                if (std::regex_search(line, wallClock)) found += "  " + name + ":" + std::to_string(number) + ": " + line + "\n";
            }
        }
    }
    EXPECT_GT(files, 1000u) << "the scan found too few sources under " << root;
    EXPECT_TRUE(found.empty()) << "read the time through base::now() / base::nowMs() instead:\n" << found;
}

}  // namespace SourceClockTest
