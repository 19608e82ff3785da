#pragma once
// The rooms of src/ from bottom to top and which rooms each may include, read from the layer table
// (src/layers.txt). A room is a folder of src/ or a sub-folder that stands on its own; a file
// belongs to the longest room its path starts with. A feature is a room that names its public
// headers; another feature above it that uses it may include those headers and no other file of it.

#include <map>
#include <set>
#include <string>
#include <vector>

class LayerTable {
public:
    // Reads the table's text; throws std::runtime_error naming the line of a fault (a room named
    // before it is listed, a room listed twice, a line without a colon, a feature used before it is
    // listed or by a room that is no feature, a feature named among the rooms below another
    // feature, a public header that is a screen, a view or a cell or lies outside its room).
    static LayerTable parse(const std::string& text);

    // The rooms in the table's order, bottom first.
    const std::vector<std::string>& rooms() const { return rooms_; }

    // The room of a path relative to src/ ("net/AppServer.h" -> "net"); empty when none holds it.
    std::string roomOf(const std::string& path) const;

    // Whether a file of room `from` may include every file of room `to`: its own room, the rooms
    // its line names, and whatever those may include.
    bool mayInclude(const std::string& from, const std::string& to) const;

    // Whether a file of room `from` may include the file `path` (relative to src/): a file of a room
    // it may include, or a public header of a feature below it in the features' order.
    bool mayIncludeFile(const std::string& from, const std::string& path) const;

    // Whether the room names its public headers.
    bool isFeature(const std::string& room) const { return public_.count(room) > 0; }

    // Every public header of every feature, as paths relative to src/ ("groups/GroupManager.h").
    std::vector<std::string> publicHeaders() const;

private:
    std::vector<std::string> rooms_;
    std::map<std::string, std::set<std::string>> reach_;
    // The features whose public headers a room may include.
    std::map<std::string, std::set<std::string>> uses_;
    // A feature's public headers, relative to src/.
    std::map<std::string, std::set<std::string>> public_;
};
