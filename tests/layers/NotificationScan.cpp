/*
 * Reads C++ sources as plain tokens, without compiling them, and gathers for each notification
 * name where it is posted and observed and which user info keys are written and read. Building a
 * Scanner loads the files and indexes their text constants and functions; run then goes through
 * the direct calls of the notification centre. A function that passes on a name from its own
 * parameter becomes a Forwarder, whose callers are searched in turn until no new one appears.
 * Names and keys are worked out backwards from an argument through locals, loops, tables and
 * constants. Findings collect in result_, which run gives away, so a Scanner serves one run.
 */
#include "layers/NotificationScan.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// The largest size_t, which no token index reaches. It stands for a bracket without a partner and
// for a position that is not known.
constexpr size_t npos = static_cast<size_t>(-1);
// How far a name is followed from local to local, or from a forwarding function to its callers.
constexpr int kMaxDepth = 6;

// A character literal is filed under Number, so it cannot pass for a notification name or a key.
enum class Kind { Ident, String, Number, Punct };

// A String holds the text between its quotes with escapes left as written. Compare kind as well as
// text, since the literal "(" has the same text as a bracket. The line is the one where the token
// starts.
struct Token {
    Kind kind;
    std::string text;
    int line;
};

// tokens and partner have the same length and share indices; a token's index is its address all
// through the scanner. The folder is the scope in which helper functions and forwarders are looked
// up by name.
struct SourceFile {
    std::string path;
    std::string folder;
    std::vector<Token> tokens;
    // For each opening and closing bracket, its partner; npos elsewhere.
    std::vector<size_t> partner;
    // The opening braces, in order.
    std::vector<size_t> braces;
};

// The cast matters: std::isalnum is undefined for a negative char, which bytes outside ASCII can
// be.
bool identChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// One pass over the text that drops blanks, comments and preprocessor lines. Each branch moves i
// past what it read and must count the line breaks it jumps over, or the places reported later
// would be off. Comments leave no token, so tokens on either side of one are neighbours to every
// later check.
std::vector<Token> tokenize(const std::string& s)
{
    static const char* const kPairs[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "++", "--",
                                         "+=", "-=", "*=", "/=", "|=", "&="};
    std::vector<Token> out;
    int line = 1;
    // Stays true over leading blanks, so an indented "#" still opens a directive, while a "#"
    // after other code on its line does not.
    bool lineStart = true;
    size_t i = 0;
    const size_t n = s.size();
    // For the branches that jump over a whole span at once, such as a block comment or a text that
    // runs over several lines.
    auto countLines = [&](size_t from, size_t to) {
        line += static_cast<int>(std::count(s.begin() + static_cast<long>(from), s.begin() + static_cast<long>(to), '\n'));
    };
    while (i < n) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            lineStart = true;
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            ++i;
            continue;
        }
        // The bodies of macros vanish here, so their half brackets cannot upset the pairing in
        // load. A backslash before the line break carries the directive on to the next line. The
        // final line break is left for the main loop to count.
        if (c == '#' && lineStart) {
            while (i < n && s[i] != '\n') {
                if (s[i] == '\\' && i + 1 < n && s[i + 1] == '\n') {
                    ++line;
                    i += 2;
                    continue;
                }
                ++i;
            }
            continue;
        }
        lineStart = false;
        if (c == '/' && i + 1 < n && s[i + 1] == '/') {
            while (i < n && s[i] != '\n')
                ++i;
            continue;
        }
        if (c == '/' && i + 1 < n && s[i + 1] == '*') {
            size_t end = s.find("*/", i + 2);
            // A comment that is not closed runs to the end of the text.
            end = end == std::string::npos ? n : end + 2;
            countLines(i, end);
            i = end;
            continue;
        }
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
            size_t j = i;
            while (j < n && identChar(s[j]))
                ++j;
            const std::string word = s.substr(i, j - i);
            // Raw strings with the prefixes R, LR, uR, UR and u8R. The closing mark is built from
            // the delimiter: for R"x(a)b)x" it is )x" and the text is a)b, so the first ")" does
            // not end it. Without an opening or closing mark the scan stops and keeps the tokens
            // read so far.
            if (j < n && s[j] == '"' && !word.empty() && word.back() == 'R' && word.size() <= 3) {
                const size_t open = s.find('(', j + 1);
                const std::string close = ")" + s.substr(j + 1, open - j - 1) + "\"";
                const size_t end = s.find(close, open + 1);
                if (open == std::string::npos || end == std::string::npos)
                    break;
                out.push_back({Kind::String, s.substr(open + 1, end - open - 1), line});
                countLines(i, end);
                i = end + close.size();
                continue;
            }
            // Drops the encoding prefix and lets the next turn read the quote as an ordinary
            // literal.
            if (j < n && s[j] == '"' && (word == "u8" || word == "L" || word == "u" || word == "U")) {
                i = j;
                continue;
            }
            out.push_back({Kind::Ident, word, line});
            i = j;
            continue;
        }
        if (std::isdigit(static_cast<unsigned char>(c))) {
            size_t j = i;
            // A quote between digits belongs to the number: 1'000 is one token. Without this test
            // the quote would open a character literal and swallow the code after it.
            while (j < n && (identChar(s[j]) || s[j] == '.' || (s[j] == '\'' && j + 1 < n && identChar(s[j + 1]))))
                ++j;
            out.push_back({Kind::Number, s.substr(i, j - i), line});
            i = j;
            continue;
        }
        if (c == '"' || c == '\'') {
            size_t j = i + 1;
            while (j < n && s[j] != c) {
                // Steps over the escaped character, so \" does not close the text. A backslash at
                // the very end can push j past n, hence the std::min calls below.
                if (s[j] == '\\')
                    ++j;
                ++j;
            }
            const std::string body = s.substr(i + 1, std::min(j, n) - i - 1);
            if (c == '\'') {
                out.push_back({Kind::Number, body, line});
            } else if (!out.empty() && out.back().kind == Kind::String) {
                out.back().text += body;  // adjacent literals are one
            } else {
                out.push_back({Kind::String, body, line});
            }
            countLines(i, std::min(j, n));
            i = j + 1;
            continue;
        }
        std::string punct(1, c);
        // The pairs keep "::" from being taken for the ":" of a loop or a choice, and "==" for an
        // assignment. All other signs stay single, so the ">>" that closes nested templates gives
        // two tokens. Near the end of the text compare sees fewer than two characters and simply
        // does not match.
        for (const char* pair : kPairs) {
            if (s.compare(i, 2, pair) == 0) {
                punct = pair;
                break;
            }
        }
        out.push_back({Kind::Punct, punct, line});
        i += punct.size();
    }
    return out;
}

// Pairs the brackets with a stack of openers. In "( [ )" the closer drops the unmatched "[" and
// pairs with "(", and the "[" keeps npos. Code that jumps from an opener to its partner must
// therefore check for npos first.
SourceFile load(const std::string& path, const std::string& text)
{
    SourceFile file;
    file.path = path;
    file.folder = fs::path(path).parent_path().generic_string();
    file.tokens = tokenize(text);
    file.partner.assign(file.tokens.size(), npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < file.tokens.size(); ++i) {
        const Token& t = file.tokens[i];
        if (t.kind != Kind::Punct)
            continue;
        if (t.text == "(" || t.text == "[" || t.text == "{") {
            open.push_back(i);
            // Collected by position, so of two braces around a token the inner one comes later.
            // callablesAround relies on that order.
            if (t.text == "{")
                file.braces.push_back(i);
        } else if (t.text == ")" || t.text == "]" || t.text == "}") {
            const char want = t.text == ")" ? '(' : t.text == "]" ? '[' : '{';
            // A stray closer (a macro's half) is left unpaired.
            while (!open.empty() && file.tokens[open.back()].text[0] != want)
                open.pop_back();
            if (open.empty())
                continue;
            file.partner[open.back()] = i;
            file.partner[i] = open.back();
            open.pop_back();
        }
    }
    return file;
}

// A half-open range of tokens.
struct Range {
    size_t begin = 0;
    size_t end = 0;
    size_t size() const { return end - begin; }
};

// A function that posts or observes the name its caller gives it.
struct Forwarder {
    std::string function;
    std::string folder;
    // Counted from 0, in the order of the function's parameters and so of its callers' arguments.
    size_t nameIndex = 0;
    bool observes = false;
    // The parameter whose value becomes the user info; npos when the user info is fixed.
    size_t userInfoIndex = npos;
    // The keys of a fixed user info (nullopt when unknown).
    std::optional<std::set<std::string>> fixedKeys = std::set<std::string>();

    // The two user info fields take no part, so function, folder, parameter and role decide
    // whether a forwarder is new. There are only finitely many such combinations in a set of
    // files, which is why the search in run ends.
    bool operator<(const Forwarder& o) const
    {
        return std::tie(function, folder, nameIndex, observes) < std::tie(o.function, o.folder, o.nameIndex, o.observes);
    }
};

// A callable (function or lambda) around a place.
struct Callable {
    // Empty for a lambda that is not assigned to a variable.
    std::string name;
    // One entry for each parameter, empty where it has no name, so that positions match the
    // arguments of a call.
    std::vector<std::string> params;
    size_t body = 0;  // its opening brace
};

// What a name expression stands for.
struct NameValue {
    // Holds more than one name when the expression is a choice or runs over a table.
    std::set<std::string> names;
    // Set when the name is a parameter of a function: its callers give it.
    std::optional<std::pair<Callable, size_t>> parameter;
    // False means the expression could not be followed; scanCentreCalls reports such a name for
    // the centre's own calls.
    bool readable() const { return !names.empty() || parameter.has_value(); }
};

// Places are given as a pair, f for the file's index in files_ and i for the token's index in it.
// The methods that look things up are const; findings are added by the record, reads and scan
// methods. Nothing here knows types or scopes as a compiler does: a match rests on names, bracket
// pairs and the order of tokens.
class Scanner {
public:
    explicit Scanner(const std::map<std::string, std::string>& texts)
    {
        for (const auto& [path, text] : texts)
            files_.push_back(load(path, text));
        collectConstants();
        // Needs every file loaded, because it stores file indices. Lambdas without a name are left
        // out, as no call could refer to them by name.
        for (size_t f = 0; f < files_.size(); ++f) {
            for (size_t open : files_[f].braces) {
                if (auto callable = callableAt(f, open); callable && !callable->name.empty())
                    definitions_[callable->name].push_back({f, *callable});
            }
        }
    }

    // All files are searched for direct calls first, which fills pending_. Each forwarder taken
    // from it may add further ones, and addForwarder lets each in just once, so the loop ends even
    // when functions call each other in a ring.
    NotificationScanResult run()
    {
        for (size_t f = 0; f < files_.size(); ++f)
            scanCentreCalls(f);
        // Each forwarder's callers, and the forwarders those callers turn out to be.
        while (!pending_.empty()) {
            // A copy, not a reference: the next line erases the element, and the scan may insert
            // into the set.
            const Forwarder forwarder = *pending_.begin();
            pending_.erase(pending_.begin());
            scanForwarderCalls(forwarder);
        }
        return std::move(result_);
    }

private:
    // Does not check i. isPunct and isIdent do, so test with them before reading a token further
    // ahead.
    const Token& tok(size_t f, size_t i) const { return files_[f].tokens[i]; }
    // An index past the end gives false, and so does i - 1 for i = 0, which wraps to a huge value.
    // Callers can thus look around freely near both ends of a file.
    bool isPunct(size_t f, size_t i, const char* text) const
    {
        return i < files_[f].tokens.size() && tok(f, i).kind == Kind::Punct && tok(f, i).text == text;
    }
    bool isIdent(size_t f, size_t i, const char* text = nullptr) const
    {
        return i < files_[f].tokens.size() && tok(f, i).kind == Kind::Ident && (text == nullptr || tok(f, i).text == text);
    }
    SourcePlace place(size_t f, size_t i) const { return {files_[f].path, tok(f, i).line}; }
    // Rebuilds an expression for the report, with one space between tokens and the quotes put
    // back: entry.name comes out as "entry . name".
    std::string textOf(size_t f, Range r) const
    {
        std::string text;
        for (size_t i = r.begin; i < r.end; ++i) {
            if (!text.empty())
                text += ' ';
            text += tok(f, i).kind == Kind::String ? "\"" + tok(f, i).text + "\"" : tok(f, i).text;
        }
        return text;
    }

    // The top-level items of a bracketed list opening at `open`.
    std::vector<Range> items(size_t f, size_t open) const
    {
        std::vector<Range> out;
        const size_t close = files_[f].partner[open];
        if (close == npos)
            return out;
        size_t start = open + 1;
        for (size_t i = open + 1; i < close; ++i) {
            const size_t p = files_[f].partner[i];
            // Jumps to the closing partner, so commas inside a nested bracket do not split. "(a,
            // f(b, c))" gives the items a and f(b, c).
            if (p != npos && p > i) {
                i = p;
                continue;
            }
            if (isPunct(f, i, ",")) {
                out.push_back({start, i});
                start = i + 1;
            }
        }
        // Nothing is added for "()" or after a trailing comma, so args.size() counts real
        // arguments.
        if (start < close)
            out.push_back({start, close});
        return out;
    }

    // Named text constants ("kName = "...""), by name, with the file that defines them.
    void collectConstants()
    {
        for (size_t f = 0; f < files_.size(); ++f) {
            const auto& t = files_[f].tokens;
            for (size_t i = 0; i + 2 < t.size(); ++i) {
                const std::string& name = t[i].text;
                // Takes only names such as kDone, a small k and then a capital. Other names given
                // a text are left to localValue.
                if (t[i].kind != Kind::Ident || name.size() < 2 || name[0] != 'k' || !std::isupper(static_cast<unsigned char>(name[1])))
                    continue;
                size_t j = i + 1;
                // Steps over the brackets of a character array: kDone[] = "Done".
                if (isPunct(f, j, "[") && isPunct(f, j + 1, "]"))
                    j += 2;
                // The literal must be the whole value. A text followed by "+" or a call is passed
                // over, since it would be only part of the name.
                if (isPunct(f, j, "=") && j + 1 < t.size() && t[j + 1].kind == Kind::String && (isPunct(f, j + 2, ";") || isPunct(f, j + 2, ",")))
                    constants_[name].push_back({f, t[j + 1].text});
                else if (isPunct(f, j, "{") && j + 1 < t.size() && t[j + 1].kind == Kind::String && isPunct(f, j + 2, "}"))
                    constants_[name].push_back({f, t[j + 1].text});
            }
        }
    }

    // While all files agree on the text, the place of the name does not matter. If kDone has two
    // texts, Timer::kDone takes the one from a file named Timer and a plain kDone the one from a
    // file with the current file's stem, so a source finds its own header. If neither fits there
    // is no answer rather than a guess.
    std::optional<std::string> constant(size_t f, const std::string& qualifier, const std::string& name) const
    {
        const auto found = constants_.find(name);
        if (found == constants_.end())
            return std::nullopt;
        std::set<std::string> values;
        for (const auto& [file, value] : found->second)
            values.insert(value);
        if (values.size() == 1)
            return *values.begin();
        // Several classes name a constant alike: the qualifier's class, else this file's own.
        const std::string want = qualifier.empty() ? fs::path(files_[f].path).stem().string() : qualifier;
        for (const auto& [file, value] : found->second) {
            if (fs::path(files_[file].path).stem().string() == want)
                return value;
        }
        return std::nullopt;
    }

    // The callables around token `at`, innermost first.
    std::vector<Callable> callablesAround(size_t f, size_t at) const
    {
        std::vector<Callable> out;
        const auto& braces = files_[f].braces;
        // Walked backwards, since of the braces that enclose a token the one opened last is the
        // innermost.
        for (auto it = braces.rbegin(); it != braces.rend(); ++it) {
            const size_t open = *it;
            if (open >= at || files_[f].partner[open] == npos || files_[f].partner[open] < at)
                continue;
            // The braces of blocks, classes and lists enclose tokens too; callableAt turns them
            // down.
            if (auto callable = callableAt(f, open))
                out.push_back(*callable);
        }
        return out;
    }

    // The callable whose body opens at `open`, if it is one.
    std::optional<Callable> callableAt(size_t f, size_t open) const
    {
        // Works backwards from the brace: over words such as const or a return type to the ")" of
        // the parameters, from there to the "(" and to what stands before it. For "void
        // Chat::run(int n) const {" it skips const, pairs the brackets and finds the name run. Any
        // other sign on the way, or too long a way, means that the brace opens no function.
        size_t i = open;
        // Back over what may stand between a parameter list and its body.
        for (int steps = 0; steps < 12 && i > 0; ++steps) {
            --i;
            const Token& t = tok(f, i);
            if (t.kind == Kind::Punct && t.text == ")")
                break;
            const bool skippable = t.kind == Kind::Ident || t.text == "::" || t.text == "->" || t.text == "<" ||
                                   t.text == ">" || t.text == "*" || t.text == "&" || t.text == ",";
            if (!skippable)
                return std::nullopt;
        }
        if (!isPunct(f, i, ")") || files_[f].partner[i] == npos)
            return std::nullopt;
        const size_t paramsOpen = files_[f].partner[i];
        // Nothing stands before the bracket, and the subtraction below would wrap.
        if (paramsOpen == 0)
            return std::nullopt;
        Callable callable;
        callable.body = open;
        const size_t before = paramsOpen - 1;
        if (isPunct(f, before, "]")) {
            // A lambda: named by what it is assigned to.
            const size_t captures = files_[f].partner[before];
            // "auto send = [this](...) {" gets the name send. A lambda passed straight to a call
            // keeps an empty name but is still returned, because its parameters can be what a name
            // refers to.
            if (captures != npos && captures >= 2 && isPunct(f, captures - 1, "=") && isIdent(f, captures - 2))
                callable.name = tok(f, captures - 2).text;
        } else if (isIdent(f, before)) {
            // "if (x) {" has the same shape as a function, so these words have to be ruled out by
            // name.
            static const std::set<std::string> kControl = {"if", "for", "while", "switch", "catch", "return"};
            if (kControl.count(tok(f, before).text))
                return std::nullopt;
            callable.name = tok(f, before).text;
        } else {
            return std::nullopt;
        }
        for (const Range& param : items(f, paramsOpen)) {
            std::string name;
            // The last word before a default value is the name: "const std::string& name = kDone"
            // gives name.
            for (size_t k = param.begin; k < param.end; ++k) {
                if (isPunct(f, k, "="))
                    break;
                if (isIdent(f, k))
                    name = tok(f, k).text;
            }
            // A single token is a type alone, so the parameter has no name. It is still pushed to
            // keep the positions right.
            callable.params.push_back(param.size() >= 2 ? name : std::string());
        }
        return callable;
    }

    // The opening brace of the outermost callable around `at` (the function), or npos.
    size_t functionBody(size_t f, size_t at) const
    {
        // back() is the outermost callable. A lookup from inside a lambda therefore covers the
        // locals of the function around it, which the lambda may have captured.
        const auto around = callablesAround(f, at);
        return around.empty() ? npos : around.back().body;
    }

    // The end of the statement starting at `from` (its ';' at the same depth).
    size_t statementEnd(size_t f, size_t from, size_t limit) const
    {
        for (size_t i = from; i < limit; ++i) {
            const size_t p = files_[f].partner[i];
            if (p != npos && p > i) {
                i = p;
                continue;
            }
            // A comma at this depth ends the expression as well, as between two variables of one
            // declaration. So does the closer of a bracket that was opened before it, as in the
            // head of a loop.
            if (isPunct(f, i, ";") || isPunct(f, i, ",") || (p != npos && p < i))
                return i;
        }
        return limit;
    }

    // The value the local `name` was last given before `at` in its function: the expression after
    // "name =" or inside "name{...}".
    std::optional<Range> localValue(size_t f, const std::string& name, size_t at) const
    {
        const size_t body = functionBody(f, at);
        if (body == npos)
            return std::nullopt;
        std::optional<Range> found;
        // Goes on to the end instead of stopping at the first hit, so the last value in the order
        // of the text wins.
        for (size_t i = body + 1; i < at; ++i) {
            // After "." or "->" the word is a field of some object and not the local.
            if (!isIdent(f, i, name.c_str()) || (i > 0 && (isPunct(f, i - 1, ".") || isPunct(f, i - 1, "->"))))
                continue;
            if (isPunct(f, i + 1, "=")) {
                const size_t end = statementEnd(f, i + 2, files_[f].tokens.size());
                // The statement must be over before the place asked about. In "name = pick(name)"
                // the inner name thus finds an earlier value and not the statement it stands in,
                // which would lead in circles.
                if (end <= at)
                    found = Range{i + 2, end};
            } else if (isPunct(f, i + 1, "{") && i > 0 && (isIdent(f, i - 1) || isPunct(f, i - 1, ">") || isPunct(f, i - 1, "&"))) {
                const size_t close = files_[f].partner[i + 1];
                // The braces stay in the range, because keysOf recognises a dictionary by them.
                if (close != npos && close < at)
                    found = Range{i + 1, close + 1};
            }
        }
        return found;
    }

    // The range-for around `at` that binds `name`: the range expression and, for a structured
    // binding, the place of the name in it (npos for the whole element).
    std::optional<std::pair<Range, size_t>> loopBinding(size_t f, const std::string& name, size_t at) const
    {
        const size_t body = functionBody(f, at);
        if (body == npos)
            return std::nullopt;
        std::optional<std::pair<Range, size_t>> found;
        for (size_t i = body + 1; i < at; ++i) {
            if (!isIdent(f, i, "for") || !isPunct(f, i + 1, "("))
                continue;
            const size_t headOpen = i + 1;
            const size_t headClose = files_[f].partner[headOpen];
            // The head must lie wholly before the place; a name inside the head is not yet bound
            // by it.
            if (headClose == npos || headClose >= at)
                continue;
            // The loop's body: a block, or one statement.
            const size_t end = isPunct(f, headClose + 1, "{") ? files_[f].partner[headClose + 1]
                                                               : statementEnd(f, headClose + 1, files_[f].tokens.size());
            // The loop ended before the place, so its variable is out of reach.
            if (end == npos || end < at)
                continue;
            size_t colon = npos;
            for (size_t k = headOpen + 1; k < headClose; ++k) {
                const size_t p = files_[f].partner[k];
                if (p != npos && p > k && !isPunct(f, k, "[")) {
                    k = p;
                    continue;
                }
                // "::" is a token of its own, so a qualified type in the head is not mistaken for
                // the colon.
                if (isPunct(f, k, ":")) {
                    colon = k;
                    break;
                }
            }
            if (colon == npos)
                continue;
            size_t index = npos;
            bool binds = false;
            size_t position = 0;
            bool inBinding = false;
            for (size_t k = headOpen + 1; k < colon; ++k) {
                if (isPunct(f, k, "["))
                    inBinding = true;
                if (isPunct(f, k, "]"))
                    inBinding = false;
                // Counts the commas inside the brackets: in [name, handler] name is at 0 and
                // handler at 1. tableNames uses this to pick the same item from each entry.
                if (inBinding && isPunct(f, k, ","))
                    ++position;
                if (isIdent(f, k, name.c_str())) {
                    binds = true;
                    index = inBinding ? position : npos;
                }
            }
            // The innermost loop that binds the name.
            if (binds)
                found = std::make_pair(Range{colon + 1, headClose}, index);
        }
        return found;
    }

    // The entries of a table: a braced list, or a variable of this file holding one.
    std::vector<Range> tableEntries(size_t f, Range range) const
    {
        size_t open = npos;
        if (range.size() >= 1 && isPunct(f, range.begin, "{")) {
            open = range.begin;
        } else if (range.size() == 1 && isIdent(f, range.begin)) {
            const std::string& name = tok(f, range.begin).text;
            // Takes the first place in the file where the variable is followed by a braced list,
            // as in kTable[] = {...}, kTable = {...} or kTable{...}. Plain uses of the variable do
            // not fit that shape and are passed over.
            for (size_t i = 0; i + 1 < files_[f].tokens.size() && open == npos; ++i) {
                if (!isIdent(f, i, name.c_str()))
                    continue;
                size_t j = i + 1;
                if (isPunct(f, j, "[") && files_[f].partner[j] != npos)
                    j = files_[f].partner[j] + 1;
                if (isPunct(f, j, "="))
                    ++j;
                if (isPunct(f, j, "{") && j > i + 0)
                    open = j;
            }
        }
        if (open == npos)
            return {};
        auto entries = items(f, open);
        // std::array's double braces.
        if (entries.size() == 1 && isPunct(f, entries[0].begin, "{") && files_[f].partner[entries[0].begin] + 1 == entries[0].end) {
            const auto inner = items(f, entries[0].begin);
            // Unwraps only when the inner list holds lists itself. {{{a, b}, {c, d}}} becomes two
            // entries, while {{"Done", x}} is a table with a single entry and stays as it is.
            if (!inner.empty() && isPunct(f, inner[0].begin, "{"))
                entries = inner;
        }
        return entries;
    }

    // The names a table's entries give: the entry itself, its item at `index`, or (npos) its
    // first item that reads as a name.
    std::set<std::string> tableNames(size_t f, Range range, size_t index, int depth, bool oneEntry = false) const
    {
        std::set<std::string> names;
        // With oneEntry the range is itself an entry and is not looked up as a table;
        // tableHandlers asks this way to keep each entry's names apart.
        for (const Range& entry : oneEntry ? std::vector<Range>{range} : tableEntries(f, range)) {
            if (!isPunct(f, entry.begin, "{")) {
                names.merge(nameOf(f, entry, depth + 1).names);
                continue;
            }
            const auto parts = items(f, entry.begin);
            if (index != npos) {
                // An entry shorter than the binding leaves that item at its default and gives no
                // name.
                if (index < parts.size())
                    names.merge(nameOf(f, parts[index], depth + 1).names);
                continue;
            }
            for (const Range& part : parts) {
                // Stops at the first item that can be read, so further texts in the entry, such as
                // a title, are not taken for names.
                auto value = nameOf(f, part, depth + 1);
                if (!value.names.empty()) {
                    names.merge(value.names);
                    break;
                }
            }
        }
        return names;
    }

    // The texts a function of this file returns, when it returns only texts.
    std::set<std::string> returnedTexts(size_t f, const std::string& function) const
    {
        std::set<std::string> texts;
        const auto& t = files_[f].tokens;
        const auto found = definitions_.find(function);
        if (found == definitions_.end())
            return texts;
        for (const auto& [file, callable] : found->second) {
            // Functions of the same name in other files may return other texts.
            if (file != f)
                continue;
            const size_t open = callable.body;
            const size_t close = files_[f].partner[open];
            for (size_t i = open; i < close; ++i) {
                if (isIdent(f, i, "return") && i + 1 < t.size() && t[i + 1].kind == Kind::String)
                    texts.insert(t[i + 1].text);
            }
        }
        return texts;
    }

    // "std::move(x)".
    bool isMove(size_t f, Range r) const
    {
        // The bracket must close at the end of the range, so "std::move(x).name" does not count.
        // Callers then cut four tokens in front and one behind to get at the inner expression.
        return r.size() >= 5 && isIdent(f, r.begin, "std") && isPunct(f, r.begin + 1, "::") && isIdent(f, r.begin + 2, "move") &&
               isPunct(f, r.begin + 3, "(") && files_[f].partner[r.begin + 3] == r.end - 1;
    }

    // What the expression at `r` names.
    NameValue nameOf(size_t f, Range r, int depth = 0) const
    {
        // Tries one form of expression after another. Most forms peel off one layer and ask again
        // with depth raised; a text, a constant or a parameter ends the search. An empty value
        // means unreadable, and every caller has to allow for it.
        NameValue value;
        if (depth > kMaxDepth || r.size() == 0)
            return value;
        // Brackets around the whole.
        if (isPunct(f, r.begin, "(") && files_[f].partner[r.begin] == r.end - 1)
            return nameOf(f, {r.begin + 1, r.end - 1}, depth + 1);
        // A choice: both branches.
        for (size_t i = r.begin; i < r.end; ++i) {
            // Brackets are skipped, so only a "?" of the outermost level counts and not one inside
            // an argument.
            const size_t p = files_[f].partner[i];
            if (p != npos && p > i) {
                i = p;
                continue;
            }
            if (!isPunct(f, i, "?"))
                continue;
            for (size_t j = i + 1; j < r.end; ++j) {
                const size_t q = files_[f].partner[j];
                if (q != npos && q > j) {
                    j = q;
                    continue;
                }
                if (isPunct(f, j, ":")) {
                    auto yes = nameOf(f, {i + 1, j}, depth + 1);
                    auto no = nameOf(f, {j + 1, r.end}, depth + 1);
                    // Both branches must give names. With one unknown, reporting the other alone
                    // would make the list look complete. A branch that is a parameter has no names
                    // and fails here too.
                    if (yes.names.empty() || no.names.empty())
                        return value;
                    value.names = yes.names;
                    value.names.merge(no.names);
                    return value;
                }
            }
            return value;
        }
        if (r.size() == 1 && tok(f, r.begin).kind == Kind::String) {
            value.names.insert(tok(f, r.begin).text);
            return value;
        }
        if (isMove(f, r))
            return nameOf(f, {r.begin + 4, r.end - 1}, depth + 1);
        // std::string(...) and .c_str() change nothing.
        if (r.size() >= 4 && isIdent(f, r.end - 3, "c_str") && isPunct(f, r.end - 4, ".") && isPunct(f, r.end - 1, ")"))
            return nameOf(f, {r.begin, r.end - 4}, depth + 1);
        if (r.size() >= 4 && isIdent(f, r.begin, "std") && isIdent(f, r.begin + 2, "string") && isPunct(f, r.begin + 3, "(") &&
            files_[f].partner[r.begin + 3] == r.end - 1)
            return nameOf(f, {r.begin + 4, r.end - 1}, depth + 1);
        // A qualified or plain name.
        bool plain = true;
        // Words at even offsets and "::" at odd ones, as in Timer::kDone. Together with the odd
        // length below this means the range starts and ends with a word.
        for (size_t i = r.begin; i < r.end; ++i) {
            const bool expected = (i - r.begin) % 2 == 0 ? isIdent(f, i) : isPunct(f, i, "::");
            if (!expected)
                plain = false;
        }
        if (plain && r.size() % 2 == 1) {
            const std::string& name = tok(f, r.end - 1).text;
            // The word just before the last "::", so chat::Timer::kDone is looked up with Timer.
            const std::string qualifier = r.size() >= 3 ? tok(f, r.end - 3).text : std::string();
            // A name without a qualifier can be a local, a parameter or a loop variable; a
            // qualified one is only looked for among the constants.
            if (qualifier.empty())
                return plainName(f, name, r.begin, depth);
            if (auto text = constant(f, qualifier, name))
                value.names.insert(*text);
            return value;
        }
        // A field of a table's entry ("entry.name").
        if (r.size() == 3 && isIdent(f, r.begin) && isPunct(f, r.begin + 1, ".") && isIdent(f, r.begin + 2)) {
            // The fields of the struct are not known, so npos asks for the first item of each
            // entry that reads as a name.
            if (auto loop = loopBinding(f, tok(f, r.begin).text, r.begin))
                value.names = tableNames(f, loop->first, npos, depth);
            return value;
        }
        // A call of a function of this file that returns texts.
        if (isIdent(f, r.begin) && isPunct(f, r.begin + 1, "(") && files_[f].partner[r.begin + 1] == r.end - 1) {
            value.names = returnedTexts(f, tok(f, r.begin).text);
            return value;
        }
        return value;
    }

    // The order is the point: a loop variable, then the parameters of the callables from the
    // inside out, then a local, then a constant. A name captured by a lambda is not among the
    // lambda's own parameters and is found on the function around it. A loop that binds the name
    // settles the matter even if its table gives nothing.
    NameValue plainName(size_t f, const std::string& name, size_t at, int depth) const
    {
        NameValue value;
        if (auto loop = loopBinding(f, name, at)) {
            value.names = tableNames(f, loop->first, loop->second, depth);
            return value;
        }
        for (const Callable& callable : callablesAround(f, at)) {
            const auto found = std::find(callable.params.begin(), callable.params.end(), name);
            if (found == callable.params.end())
                continue;
            // A local of the same name set inside the callable comes first.
            if (auto local = localValue(f, name, at); local && local->begin > callable.body)
                return nameOf(f, *local, depth + 1);
            // Not a text but a request: the callers of this callable have to supply the name.
            // scanCentreCalls and scanForwarderCalls make a Forwarder from it.
            value.parameter = std::make_pair(callable, static_cast<size_t>(found - callable.params.begin()));
            return value;
        }
        if (auto local = localValue(f, name, at))
            return nameOf(f, *local, depth + 1);
        if (auto text = constant(f, "", name))
            value.names.insert(*text);
        return value;
    }

    // ---- User info ----

    // The keys of a dictionary written as {{"key", value}, ...}.
    std::optional<std::set<std::string>> literalKeys(size_t f, size_t open) const
    {
        // Empty braces give an empty set, a user info known to have no keys. One entry whose key
        // is not a literal gives nullopt for the whole, since the list could not be complete.
        std::set<std::string> keys;
        for (const Range& entry : items(f, open)) {
            if (!isPunct(f, entry.begin, "{") || entry.begin + 1 >= entry.end || tok(f, entry.begin + 1).kind != Kind::String)
                return std::nullopt;
            keys.insert(tok(f, entry.begin + 1).text);
        }
        return keys;
    }

    // Keys a later "name["key"] = ..." adds to a local, from `from` to the end of its function.
    void addAssignedKeys(size_t f, const std::string& name, size_t from, std::set<std::string>& keys) const
    {
        const size_t body = functionBody(f, from);
        // Outside a function there is no closing brace to stop at, and the search runs to the end
        // of the file.
        const size_t end = body == npos ? files_[f].tokens.size() : files_[f].partner[body];
        for (size_t i = from; i + 3 < end; ++i) {
            if (isIdent(f, i, name.c_str()) && isPunct(f, i + 1, "[") && tok(f, i + 2).kind == Kind::String && isPunct(f, i + 3, "]"))
                keys.insert(tok(f, i + 2).text);
        }
    }

    // Keeps three answers apart: a set, possibly empty, when the keys are known; a parameter when
    // the callers decide; neither when the expression could not be followed.
    struct KeysValue {
        std::optional<std::set<std::string>> keys;
        // Set when the user info is a parameter of a forwarding function.
        std::optional<size_t> parameter;
    };

    // The keys of a user info expression.
    KeysValue keysOf(size_t f, Range r, int depth = 0) const
    {
        KeysValue value;
        // No user info is a definite answer, so it gives an empty set and not an unknown one.
        if (r.size() == 0 || (r.size() == 1 && isIdent(f, r.begin, "nullptr"))) {
            value.keys = std::set<std::string>();
            return value;
        }
        if (depth > kMaxDepth)
            return value;
        if (isMove(f, r))
            return keysOf(f, {r.begin + 4, r.end - 1}, depth + 1);
        size_t open = r.begin;
        // base::Json{...}, Json{...}, base::Json(...), base::Json::object({...})
        while (open < r.end && (isIdent(f, open) || isPunct(f, open, "::")))
            ++open;
        // For "Json({...})" moves on to the inner brace, provided that the two closers are the
        // last tokens. r.end then has to go back by one for the check to fit, which is why the
        // partner is compared with r.end - 2.
        if (isPunct(f, open, "(") && files_[f].partner[open] == r.end - 1 && open + 1 < r.end - 1 &&
            isPunct(f, open + 1, "{") && files_[f].partner[open + 1] == r.end - 2)
            open = open + 1;
        if (open < r.end && isPunct(f, open, "{") && files_[f].partner[open] == r.end - 1) {
            value.keys = literalKeys(f, open);
            return value;
        }
        if (isPunct(f, open, "(") && open + 1 == r.end - 1) {
            value.keys = std::set<std::string>();  // Json()
            return value;
        }
        if (r.size() == 1 && isIdent(f, r.begin)) {
            const std::string& name = tok(f, r.begin).text;
            // Follows the same order as plainName, parameters from the inside out and then locals,
            // so a name and its user info are understood alike.
            for (const Callable& callable : callablesAround(f, r.begin)) {
                const auto found = std::find(callable.params.begin(), callable.params.end(), name);
                if (found == callable.params.end())
                    continue;
                // The parameter has been given a new value inside the callable. Leaving the loop
                // hands over to the lookup of locals below.
                if (auto local = localValue(f, name, r.begin); local && local->begin > callable.body)
                    break;
                value.parameter = static_cast<size_t>(found - callable.params.begin());
                return value;
            }
            if (auto local = localValue(f, name, r.begin)) {
                value = keysOf(f, *local, depth + 1);
                // Added keys count only on top of a known start; an unknown dictionary stays
                // unknown.
                if (value.keys)
                    addAssignedKeys(f, name, local->begin, *value.keys);
            }
        }
        return value;
    }

    // ---- Reads of the user info by an observer ----

    void addRead(const std::string& name, const std::string& key, SourcePlace where)
    {
        result_.names[name].readKeys.emplace(key, where);
    }

    // Keys read from `dict` (a dictionary) in [from, to): dict["key"], dict.value("key"),
    // dict.contains("key"), ...; and f(dict, "key").
    void readsOfDictionary(size_t f, const std::vector<std::string>& dict, size_t from, size_t to, const std::string& name,
                           int depth)
    {
        // The method calls whose first argument is taken as a key, provided it is a literal.
        static const std::set<std::string> kMethods = {"value", "contains", "find", "at", "count"};
        const size_t width = dict.size();
        for (size_t i = from; i + width < to; ++i) {
            bool match = true;
            // Compares token by token, so {note, ., userInfo} is matched as three tokens and a
            // plain parameter or alias as one.
            for (size_t k = 0; k < width && match; ++k)
                match = tok(f, i + k).text == dict[k];
            // Something stands in front, as in other.info, so this is a field of another object.
            if (!match || (i > 0 && (isPunct(f, i - 1, ".") || isPunct(f, i - 1, "->"))))
                continue;
            const size_t after = i + width;
            if (isPunct(f, after, "[") && tok(f, after + 1).kind == Kind::String) {
                addRead(name, tok(f, after + 1).text, place(f, after + 1));
            } else if (isPunct(f, after, ".") && isIdent(f, after + 1) && kMethods.count(tok(f, after + 1).text) &&
                       isPunct(f, after + 2, "(") && tok(f, after + 3).kind == Kind::String) {
                addRead(name, tok(f, after + 3).text, place(f, after + 3));
            } else if (isPunct(f, after, ",") && tok(f, after + 1).kind == Kind::String && i > 0 && isPunct(f, i - 1, "(")) {
                addRead(name, tok(f, after + 1).text, place(f, after + 1));
            } else if (depth == 0 && (isPunct(f, after, ",") || isPunct(f, after, ")")) && i > 0 &&
                       (isPunct(f, i - 1, "(") || isPunct(f, i - 1, ","))) {
                followArgument(f, i, [&](size_t g, const std::string& param, size_t body) {
                    readsOfDictionary(g, {param}, body, files_[g].partner[body], name, depth + 1);
                });
            }
            // An alias: "const Json& info = note.userInfo;".
            if (i >= 2 && isPunct(f, i - 1, "=") && isIdent(f, i - 2) && isPunct(f, after, ";"))
                readsOfDictionary(f, {tok(f, i - 2).text}, after, to, name, depth);
        }
    }

    // Keys read from the notification `note` in [from, to).
    void readsOfNotification(size_t f, const std::string& note, size_t from, size_t to, const std::string& name, int depth)
    {
        // Looks for the user info as the three tokens note.userInfo. Passing depth along means
        // that a dictionary inside a method the notification was handed to is not followed a
        // second time.
        readsOfDictionary(f, {note, ".", "userInfo"}, from, to, name, depth);
        if (depth > 0)
            return;
        // The notification handed whole to a method.
        for (size_t i = from; i < to; ++i) {
            // The notification must be an argument by itself, between "(" or "," and "," or ")".
            // note.userInfo fails here and is dealt with above.
            if (!isIdent(f, i, note.c_str()) || !(isPunct(f, i + 1, ",") || isPunct(f, i + 1, ")")) ||
                !(isPunct(f, i - 1, "(") || isPunct(f, i - 1, ",")))
                continue;
            followArgument(f, i, [&](size_t g, const std::string& param, size_t body) {
                readsOfNotification(g, param, body, files_[g].partner[body], name, depth + 1);
            });
        }
    }

    // For the argument at `at` of a call "name(...)", visits the definitions of that function in
    // the folder (and its class's files) with the parameter that takes the argument.
    void followArgument(size_t f, size_t at, const std::function<void(size_t, const std::string&, size_t)>& visit)
    {
        // Walks back to the "(" of the call and counts the commas on the way. For note in
        // "handle(pick(a, b), note)" it counts one comma, jumps over pick's bracket and arrives at
        // handle with index 1.
        size_t open = at - 1;
        size_t index = 0;
        while (open > 0 && !isPunct(f, open, "(")) {
            const size_t p = files_[f].partner[open];
            if (p != npos && p < open) {
                open = p - 1;
                continue;
            }
            if (isPunct(f, open, ","))
                ++index;
            // A statement or block border comes before any "(", so the place is not inside a call.
            if (isPunct(f, open, ";") || isPunct(f, open, "{") || isPunct(f, open, "}"))
                return;
            --open;
        }
        if (open == 0 || !isIdent(f, open - 1))
            return;
        // The empty class name limits the search to the folder, whichever class the function
        // belongs to.
        visitDefinitions(files_[f].folder, "", tok(f, open - 1).text, index, visit);
    }

    // Visits each definition of `function` (of `cls` when given) in the folder.
    void visitDefinitions(const std::string& folder, const std::string& cls, const std::string& function, size_t index,
                          const std::function<void(size_t, const std::string&, size_t)>& visit)
    {
        const auto found = definitions_.find(function);
        if (found == definitions_.end())
            return;
        for (const auto& [g, callable] : found->second) {
            const size_t open = callable.body;
            {
                // Without a class the folder keeps out functions that merely share the name. With
                // one, the class name is the filter and the folder does not matter, so a handler
                // may lie elsewhere.
                if (cls.empty() && files_[g].folder != folder)
                    continue;
                // An overload with too few parameters, or one that leaves this one unnamed, cannot
                // read the argument.
                if (index >= callable.params.size() || callable.params[index].empty())
                    continue;
                if (!cls.empty()) {
                    // "Class::function(" just before the parameters.
                    size_t i = open;
                    // Goes back from the body to the parameters. For "Chat::onDone(const Note& n)
                    // {" the tokens before "(" are onDone, "::" and Chat, at distances 1, 2 and 3.
                    while (i > 0 && !isPunct(g, i, ")"))
                        --i;
                    const size_t paramsOpen = files_[g].partner[i];
                    if (paramsOpen == npos || paramsOpen < 3 || !isPunct(g, paramsOpen - 2, "::") || !isIdent(g, paramsOpen - 3, cls.c_str()))
                        continue;
                }
                visit(g, callable.params[index], open);
            }
        }
    }

    // Keys read by a handler given as an argument: a lambda, or &Class::method.
    void readsOfHandler(size_t f, Range arg, const std::string& name)
    {
        // &Chat::onDone: the notification is taken to be the method's first parameter, hence index
        // 0. An argument that is neither this nor a lambda adds no reads, so callers may pass
        // every argument they have.
        if (arg.size() >= 4 && isPunct(f, arg.begin, "&") && isIdent(f, arg.begin + 1) && isPunct(f, arg.begin + 2, "::") && isIdent(f, arg.begin + 3)) {
            visitDefinitions("", tok(f, arg.begin + 1).text, tok(f, arg.begin + 3).text, 0,
                             [&](size_t g, const std::string& param, size_t body) {
                                 readsOfNotification(g, param, body, files_[g].partner[body], name, 0);
                             });
            return;
        }
        if (arg.size() >= 2 && isPunct(f, arg.begin, "[")) {
            const size_t captures = files_[f].partner[arg.begin];
            // A lambda without a parameter list does not see the notification and so reads no
            // keys.
            if (captures == npos || !isPunct(f, captures + 1, "("))
                return;
            const size_t paramsClose = files_[f].partner[captures + 1];
            size_t body = paramsClose + 1;
            // Passes over words such as mutable and a return type up to the body.
            while (body < arg.end && !isPunct(f, body, "{"))
                ++body;
            if (body >= arg.end)
                return;
            auto callable = callableAt(f, body);
            if (!callable || callable->params.empty() || callable->params[0].empty())
                return;
            readsOfNotification(f, callable->params[0], body, files_[f].partner[body], name, 0);
        }
    }

    // ---- Sites ----

    // A call of the notification centre: "center.post(", "defaultCenter().post(", "addObserver(".
    bool centreReceiver(size_t f, size_t call) const
    {
        // Looks at the word before the "." or "->". When that is a call, as in
        // defaultCenter().post(...), it jumps back over the brackets to the function's name. Case
        // is ignored and the word may be longer, so notificationCenter_ counts, while
        // queue.post(...) does not.
        if (call < 2 || !(isPunct(f, call - 1, ".") || isPunct(f, call - 1, "->")))
            return false;
        size_t r = call - 2;
        if (isPunct(f, r, ")") && files_[f].partner[r] != npos && files_[f].partner[r] > 0)
            r = files_[f].partner[r] - 1;
        if (!isIdent(f, r))
            return false;
        std::string word = tok(f, r).text;
        std::transform(word.begin(), word.end(), word.begin(), [](unsigned char c) { return std::tolower(c); });
        return word.find("center") != std::string::npos;
    }

    // Enters one call under each of its names. For a post, nullopt means keys that could not be
    // read, and it outlasts everything: after {id} and then nullopt a later {room} changes
    // nothing, neither for the place nor for the name as a whole. For observers keys is not used;
    // their reads come from the handlers.
    void record(size_t f, size_t call, const std::set<std::string>& names, bool observes,
                const std::optional<std::set<std::string>>& keys, const std::vector<Range>& handlers)
    {
        const SourcePlace where = place(f, call);
        for (const std::string& name : names) {
            NotificationUse& use = result_.names[name];
            if (observes) {
                use.observers.insert(where);
                for (const Range& handler : handlers)
                    readsOfHandler(f, handler, name);
            } else {
                use.posters.insert(where);
                // The empty set is put in only for a place met for the first time; a second record
                // for the same place adds to what is there.
                auto& own = use.posterKeys.try_emplace(where, std::set<std::string>()).first->second;
                if (!keys)
                    own.reset();
                else if (own)
                    own->insert(keys->begin(), keys->end());
                if (!keys)
                    use.writtenKeys.reset();
                else if (use.writtenKeys)
                    use.writtenKeys->insert(keys->begin(), keys->end());
            }
        }
    }

    // The entries of a table walked by a loop that binds the name: each entry's names and its
    // handler (an "&Class::method" item), if it has one. Empty when the name is not a table's.
    std::vector<std::pair<std::set<std::string>, std::optional<Range>>> tableHandlers(size_t f, Range nameArg) const
    {
        std::vector<std::pair<std::set<std::string>, std::optional<Range>>> out;
        // One token is the loop variable itself, three are a field of it as in entry.name.
        if (!isIdent(f, nameArg.begin) || (nameArg.size() != 1 && nameArg.size() != 3))
            return out;
        const auto loop = loopBinding(f, tok(f, nameArg.begin).text, nameArg.begin);
        if (!loop)
            return out;
        for (const Range& entry : tableEntries(f, loop->first)) {
            std::optional<Range> handler;
            if (isPunct(f, entry.begin, "{")) {
                for (const Range& part : items(f, entry.begin)) {
                    // Marks the handler by its leading "&", wherever it stands in the entry.
                    if (isPunct(f, part.begin, "&"))
                        handler = part;
                }
            }
            // loop->second is the position from a structured binding, or npos for entry.name,
            // where the first readable item is taken.
            const std::set<std::string> names = tableNames(f, entry, loop->second, 0, true);
            if (!names.empty())
                out.push_back({names, handler});
        }
        return out;
    }

    void scanCentreCalls(size_t f)
    {
        const auto& t = files_[f].tokens;
        for (size_t i = 0; i + 1 < t.size(); ++i) {
            if (t[i].kind != Kind::Ident || !isPunct(f, i + 1, "("))
                continue;
            // Matched by the word alone. The receiver is looked at further down, once it is known
            // what the name argument gives.
            const bool observes = t[i].text == "addObserver";
            if (!observes && t[i].text != "post")
                continue;
            const auto args = items(f, i + 1);
            if (args.empty())
                continue;
            size_t nameIndex = 0;
            if (observes) {
                // With four arguments the name is the second, with two the first. Other counts
                // belong to some other function.
                if (args.size() == 4)
                    nameIndex = 1;
                else if (args.size() != 2)
                    continue;
            }
            const NameValue value = nameOf(f, args[nameIndex]);
            // The receiver matters for a post only when its name is unreadable or a parameter. A
            // post whose name can be read is recorded whatever it is called on.
            const bool centre = observes || centreReceiver(f, i);
            if (!value.readable()) {
                // A post of another kind (a queue's task, an HTTP request) is not ours to read.
                if (centre && !isDeclaration(f, args[nameIndex]))
                    result_.unreadable.push_back({place(f, i), textOf(f, args[nameIndex])});
                continue;
            }
            // The name comes from outside, so nothing is recorded for this line. With "void
            // send(const std::string& n, Json info) { center.post(n, this, info); }" the forwarder
            // is send with nameIndex 0 and userInfoIndex 1, and a call send("Done", {{"id", 3}})
            // is later recorded under Done with the key id, at the caller's line.
            if (value.parameter) {
                if (!centre && value.names.empty())
                    continue;
                Forwarder forwarder;
                forwarder.function = value.parameter->first.name;
                forwarder.folder = files_[f].folder;
                forwarder.nameIndex = value.parameter->second;
                forwarder.observes = observes;
                if (!observes) {
                    // The user info is the third argument; a call without it is known to write no
                    // keys.
                    const KeysValue keys = args.size() > 2 ? keysOf(f, args[2]) : KeysValue{std::set<std::string>(), {}};
                    forwarder.userInfoIndex = keys.parameter.value_or(npos);
                    forwarder.fixedKeys = keys.parameter ? std::nullopt : keys.keys;
                }
                // A lambda without a name has no callers to search for, so the name ends here as
                // unreadable.
                if (forwarder.function.empty())
                    result_.unreadable.push_back({place(f, i), textOf(f, args[nameIndex])});
                else
                    addForwarder(forwarder);
                continue;
            }
            std::optional<std::set<std::string>> keys;
            std::vector<Range> handlers;
            if (observes) {
                // A table walked by a loop: each entry's name with the entry's own handler; the
                // block the loop registers serves every entry and reads nothing of one.
                const auto entries = tableHandlers(f, args[nameIndex]);
                if (!entries.empty()) {
                    for (const auto& [names, handler] : entries)
                        record(f, i, names, true, std::nullopt, handler ? std::vector<Range>{*handler} : std::vector<Range>{});
                    continue;
                }
                // The handler comes last in both forms of the call.
                handlers.push_back(args.back());
            } else {
                keys = args.size() > 2 ? keysOf(f, args[2]).keys : std::optional<std::set<std::string>>(std::set<std::string>());
            }
            record(f, i, value.names, observes, keys, handlers);
        }
    }

    // "const std::string& name" in a declaration is no expression.
    bool isDeclaration(size_t f, Range r) const
    {
        // A word directly after another word or after "&", "*" or ">" is being declared: "const
        // std::string& name". This keeps the declarations of the post and observer functions
        // themselves out of the report.
        if (r.size() < 2 || !isIdent(f, r.end - 1))
            return false;
        const Token& before = tok(f, r.end - 2);
        return before.kind == Kind::Ident || before.text == "&" || before.text == "*" || before.text == ">";
    }

    void addForwarder(const Forwarder& forwarder)
    {
        // seen_ keeps what pending_ has already given up, so a forwarder that turns up again, for
        // instance through its own recursion, is not searched twice.
        if (seen_.insert(forwarder).second)
            pending_.insert(forwarder);
    }

    // Finds the calls by the function's name in the forwarder's folder. A name that can be read is
    // recorded at the caller's place; one that is again a parameter makes the caller a forwarder
    // too.
    void scanForwarderCalls(const Forwarder& forwarder)
    {
        for (size_t f = 0; f < files_.size(); ++f) {
            if (files_[f].folder != forwarder.folder)
                continue;
            const auto& t = files_[f].tokens;
            for (size_t i = 0; i + 1 < t.size(); ++i) {
                if (!isIdent(f, i, forwarder.function.c_str()) || !isPunct(f, i + 1, "("))
                    continue;
                const auto args = items(f, i + 1);
                // The definition of the function matches the name as well; its parameters are
                // recognised as declarations and left out.
                if (forwarder.nameIndex >= args.size() || isDeclaration(f, args[forwarder.nameIndex]))
                    continue;
                const NameValue value = nameOf(f, args[forwarder.nameIndex]);
                if (value.parameter && value.names.empty()) {
                    // A forwarder of a forwarder.
                    Forwarder outer = forwarder;
                    outer.function = value.parameter->first.name;
                    outer.nameIndex = value.parameter->second;
                    // The copy keeps the inner forwarder's role, folder and fixed keys. Only when
                    // the user info is passed through as well is it worked out anew, from the
                    // argument this caller gives.
                    if (!forwarder.observes && forwarder.userInfoIndex != npos && forwarder.userInfoIndex < args.size()) {
                        const KeysValue keys = keysOf(f, args[forwarder.userInfoIndex]);
                        outer.userInfoIndex = keys.parameter.value_or(npos);
                        outer.fixedKeys = keys.parameter ? std::nullopt : keys.keys;
                    }
                    if (!outer.function.empty())
                        addForwarder(outer);
                    continue;
                }
                if (value.names.empty())
                    continue;
                std::optional<std::set<std::string>> keys = forwarder.fixedKeys;
                // Here the caller decides on the keys. If it leaves the argument out, the call
                // counts as one without keys and not as unknown.
                if (!forwarder.observes && forwarder.userInfoIndex != npos)
                    keys = forwarder.userInfoIndex < args.size() ? keysOf(f, args[forwarder.userInfoIndex]).keys
                                                                 : std::optional<std::set<std::string>>(std::set<std::string>());
                std::vector<Range> handlers;
                if (forwarder.observes) {
                    // It is not recorded which parameter takes the handler, so all arguments but
                    // the name are offered. readsOfHandler ignores those that are neither a lambda
                    // nor a method.
                    for (size_t k = 0; k < args.size(); ++k) {
                        if (k != forwarder.nameIndex)
                            handlers.push_back(args[k]);
                    }
                }
                record(f, i, value.names, forwarder.observes, keys, handlers);
            }
        }
    }

    // Filled by the constructor and left alone afterwards, since the tables below refer to files
    // by their index here.
    std::vector<SourceFile> files_;
    // By constant name, the index of each file that defines it and the text given there. Several
    // entries are normal; constant chooses between them.
    std::map<std::string, std::vector<std::pair<size_t, std::string>>> constants_;
    // Every function and named lambda, by name: its file and its callable.
    std::map<std::string, std::vector<std::pair<size_t, Callable>>> definitions_;
    // All forwarders ever found; pending_ holds those whose callers are still to be searched.
    std::set<Forwarder> seen_;
    std::set<Forwarder> pending_;
    NotificationScanResult result_;
};

}  // namespace

// Each call builds its own Scanner, so nothing carries over from one scan to the next.
NotificationScanResult NotificationScan::scan(const std::map<std::string, std::string>& files)
{
    return Scanner(files).run();
}

NotificationScanResult NotificationScan::scanTree(const fs::path& root, const std::vector<std::string>& folders)
{
    std::map<std::string, std::string> files;
    for (const std::string& folder : folders) {
        // A folder that does not exist makes the iterator throw std::filesystem::filesystem_error,
        // so a wrong path cannot pass for a tree without notifications.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const auto extension = entry.path().extension();
            if (!entry.is_regular_file() || (extension != ".h" && extension != ".cpp"))
                continue;
            std::ifstream in(entry.path());
            std::ostringstream text;
            // A file that cannot be opened gives an empty text and so no findings, without an
            // error.
            text << in.rdbuf();
            // The path is relative to root and written with forward slashes, so reported places
            // look the same on every platform. As it is the key of the map, a file met through two
            // overlapping folders is scanned once.
            files[entry.path().lexically_relative(root).generic_string()] = text.str();
        }
    }
    return scan(files);
}
