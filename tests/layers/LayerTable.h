#pragma once
// The rooms of src/ from bottom to top and which rooms each may include, read from the layer table
// (src/layers.txt). A room is a folder of src/ or a sub-folder that stands on its own; a file
// belongs to the longest room its path starts with.

#include <map>
#include <set>
#include <string>
#include <vector>

class LayerTable {
public:
    // Reads the table's text; throws std::runtime_error naming the line of a fault (a room named
    // before it is listed, a room listed twice, a line without a colon).
    static LayerTable parse(const std::string& text);

    // The rooms in the table's order, bottom first.
    const std::vector<std::string>& rooms() const { return rooms_; }

    // The room of a path relative to src/ ("net/AppServer.h" -> "net"); empty when none holds it.
    std::string roomOf(const std::string& path) const;

    // Whether a file of room `from` may include a file of room `to`: its own room, the rooms its
    // line names, and whatever those may include.
    bool mayInclude(const std::string& from, const std::string& to) const;

private:
    std::vector<std::string> rooms_;
    std::map<std::string, std::set<std::string>> reach_;
};
