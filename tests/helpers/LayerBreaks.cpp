// Prints the includes of a src/ folder that go against its layer table, one "file include" a line,
// as src/layer-breaks.txt lists them. Usage: zorvi_layer_breaks <src folder>

#include "layers/IncludeScan.h"
#include "layers/LayerTable.h"

#include <fstream>
#include <iostream>
#include <sstream>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: zorvi_layer_breaks <src folder>\n";
        return 2;
    }
    const std::filesystem::path src = argv[1];
    std::ifstream in(src / "layers.txt");
    std::ostringstream text;
    text << in.rdbuf();
    try {
        for (const auto& item : IncludeScan::breaks(src, LayerTable::parse(text.str())))
            std::cout << IncludeScan::line(item) << "\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
