/*
 * Turns the text of a layer table into sets, kept by room, of the rooms it reaches, the features
 * it uses and the headers it shows, and answers include questions from them. Parsing goes line by
 * line and accepts a room only below the rooms it refers to, so their sets are finished and can be
 * copied in without recursion. Checks that depend on later lines wait: whether a room is a feature
 * until the next room line or the end, where a public header lies until the whole table is read.
 * The queries then only look things up.
 */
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

bool endsWith(const std::string& s, const std::string& end)
{
    // The size test comes first, because the subtraction would wrap round for a text shorter than
    // the ending.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

std::runtime_error fault(int line, const std::string& what)
{
    return std::runtime_error("layer table line " + std::to_string(line) + ": " + what);
}

// Why a header cannot be public, or empty when it can: it must be a header inside its room, and a
// screen is opened by name, never included by another feature. A view or a cell that another feature
// shows may be public when it needs its own feature's services; one that needs none belongs in
// widgets/.
std::string unfitPublicHeader(const std::string& header)
{
    if (header.front() == '/' || header.find("..") != std::string::npos || !endsWith(header, ".h"))
        return "a public header is a .h file named by its path inside the room";
    // Takes off the two characters of ".h", so GroupInfoController.h is judged as
    // GroupInfoController.
    const std::string stem = header.substr(0, header.size() - 2);
    if (endsWith(stem, "Controller"))
        return "a screen is no public header";
    return {};
}

} // namespace

LayerTable LayerTable::parse(const std::string& text)
{
    LayerTable table;
    // The room line read last, checked once the lines under it are read.
    struct RoomLine {
        int number = 0;
        std::string room;
        std::vector<std::string> named;
        bool uses = false;
    };
    RoomLine last;
    struct Listed {
        std::string room;
        std::string path;
        int number;
    };
    std::vector<Listed> headers;  // every public header, its room and its line

    // Runs once the lines under a room are over, since only a "public:" line makes a room a
    // feature. Its faults carry the number of the room line, not of the line being read when they
    // are found. A room that is no feature may name features, and then includes them whole.
    const auto closeRoom = [&table, &last] {
        if (last.room.empty())
            return;
        if (!table.isFeature(last.room)) {
            if (last.uses) {
                throw fault(last.number, last.room + " uses features but names no public headers of its own "
                                                     "(a \"public:\" line under it, even an empty one, makes it a feature)");
            }
            return;
        }
        for (const auto& lower : last.named) {
            if (table.isFeature(lower)) {
                throw fault(last.number, "feature " + last.room + " names feature " + lower + " among the rooms below it; "
                                         "a feature reaches another only through its public headers (\"uses " + lower + "\")");
            }
        }
    };

    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        ++number;
        // Without a '#', find gives npos and substr keeps the whole line.
        const std::string line = trim(raw.substr(0, raw.find('#')));
        if (line.empty())
            continue;
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            throw fault(number, "expected \"room: rooms below it\" or \"public: headers\"");
        const std::string room = trim(line.substr(0, colon));
        std::istringstream words(line.substr(colon + 1));

        if (room == "public") {
            if (last.room.empty())
                throw fault(number, "a \"public:\" line stands under the line of its room");
            // The lookup creates the set even when no header follows, and that entry alone makes
            // isFeature true.
            auto& own = table.public_[last.room];
            std::string header;
            while (words >> header) {
                if (const std::string why = unfitPublicHeader(header); !why.empty())
                    throw fault(number, header + ": " + why);
                const std::string path = last.room + "/" + header;
                if (!own.insert(path).second)
                    throw fault(number, "public header " + path + " is listed twice");
                // The line number is kept so that the check after the loop can still name it.
                headers.push_back({last.room, path, number});
            }
            continue;
        }

        // Must run before last is overwritten below.
        closeRoom();
        if (room.empty() || room.front() == '/' || room.back() == '/')
            throw fault(number, "a room is a folder under src/ such as net or chat/transport");
        if (table.reach_.count(room))
            throw fault(number, "room " + room + " is listed twice");
        last = RoomLine{number, room, {}, false};
        // A room reaches itself, so mayInclude needs no special case for files of one room.
        std::set<std::string> reach{room};
        std::set<std::string> uses;
        std::string word;
        while (words >> word) {
            if (word == "uses" && !last.uses) {
                last.uses = true;
                continue;
            }
            // The room itself enters reach_ only after this loop, so a line naming its own room
            // fails here too. This is what keeps cycles out.
            if (!table.reach_.count(word))
                throw fault(number, room + (last.uses ? " uses " : " names ") + word + ", which is not listed above it");
            // Taken from named and used rooms alike: if teams uses groups and groups uses
            // discover, teams gets both. reach_ and uses_ gain their entries together, so this
            // lookup adds none.
            const auto& lowerUses = table.uses_[word];
            uses.insert(lowerUses.begin(), lowerUses.end());
            if (last.uses) {
                if (!table.isFeature(word))
                    throw fault(number, room + " uses " + word + ", which names no public headers");
                uses.insert(word);
            } else {
                last.named.push_back(word);
                const auto& lowerReach = table.reach_[word];
                reach.insert(lowerReach.begin(), lowerReach.end());
            }
        }
        if (last.uses && uses.empty())
            throw fault(number, room + " names no feature after \"uses\"");
        table.rooms_.push_back(room);
        table.reach_.emplace(room, std::move(reach));
        table.uses_.emplace(room, std::move(uses));
    }
    // The last room has no room line after it to set off its check.
    closeRoom();

    // A room listed later may hold a sub-folder of a feature; a header inside it is that room's.
    for (const auto& listed : headers) {
        const std::string holder = table.roomOf(listed.path);
        if (holder != listed.room)
            throw fault(listed.number, "public header " + listed.path + " lies in room " + holder + ", not in " + listed.room);
    }
    return table;
}

std::string LayerTable::roomOf(const std::string& path) const
{
    std::string best;
    for (const auto& room : rooms_) {
        // The slash after the prefix keeps "chatter/Thing.h" out of room chat, and the size test
        // guards that index. Of chat and chat/transport the longer wins.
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

bool LayerTable::mayIncludeFile(const std::string& from, const std::string& path) const
{
    const std::string to = roomOf(path);
    if (mayInclude(from, to))
        return true;
    const auto uses = uses_.find(from);
    const auto headers = public_.find(to);
    // The path must equal a listed header in full, so a feature with an empty list lets nothing
    // through.
    return uses != uses_.end() && uses->second.count(to) > 0 && headers != public_.end() && headers->second.count(path) > 0;
}

std::vector<std::string> LayerTable::publicHeaders() const
{
    std::vector<std::string> all;
    for (const auto& room : rooms_) {
        // Within a room the headers come in the set's alphabetical order, not in the order they
        // were written.
        if (const auto found = public_.find(room); found != public_.end())
            all.insert(all.end(), found->second.begin(), found->second.end());
    }
    return all;
}
