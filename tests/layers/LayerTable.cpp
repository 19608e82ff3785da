#include "layers/LayerTable.h"

#include <sstream>
#include <stdexcept>

namespace {

std::string trim(const std::string& s)
{
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::runtime_error fault(int line, const std::string& what)
{
    return std::runtime_error("layer table line " + std::to_string(line) + ": " + what);
}

} // namespace

LayerTable LayerTable::parse(const std::string& text)
{
    LayerTable table;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            throw fault(number, "expected \"room: rooms below it\"");
        const std::string room = trim(line.substr(0, colon));
        if (room.empty() || room.front() == '/' || room.back() == '/')
            throw fault(number, "a room is a folder under src/ such as net or chat/transport");
        if (table.reach_.count(room))
            throw fault(number, "room " + room + " is listed twice");
        std::set<std::string> reach{room};
        std::istringstream below(line.substr(colon + 1));
        std::string lower;
        while (below >> lower) {
            const auto found = table.reach_.find(lower);
            if (found == table.reach_.end())
                throw fault(number, room + " names " + lower + ", which is not listed above it");
            reach.insert(found->second.begin(), found->second.end());
        }
        table.rooms_.push_back(room);
        table.reach_.emplace(room, std::move(reach));
    }
    return table;
}

std::string LayerTable::roomOf(const std::string& path) const
{
    std::string best;
    for (const auto& room : rooms_) {
        if (path.size() > room.size() && path.compare(0, room.size(), room) == 0 && path[room.size()] == '/'
            && room.size() > best.size())
            best = room;
    }
    return best;
}

bool LayerTable::mayInclude(const std::string& from, const std::string& to) const
{
    const auto found = reach_.find(from);
    return found != reach_.end() && found->second.count(to) > 0;
}
