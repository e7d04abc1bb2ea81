/*
 * Turns scenario text and single command-line arguments into typed, time-ordered steps. Each line
 * is cut into words that keep their quotes, the first word becomes the time, the second picks a
 * parser from the action table, and that parser draws the rest from an ArgReader. The small
 * parsers report bad input by throwing std::invalid_argument; ParseScenario catches these line by
 * line and throws one ScenarioError at the end, so no partly read scenario is returned. The
 * command-line forms use the same helpers but let std::invalid_argument through to their caller.
 */
#include "model/Scenario.h"
#include "model/ScenarioArgs.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

namespace xpsim {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// from_chars takes no leading '+', so one is dropped first. It also stops quietly at the first
// character it can't use and accepts "inf" and "nan", hence the checks on the end pointer and on
// isfinite: "3e2" gives 300, while "3kt", "+" and "nan" are errors.
double ParseNumber(std::string_view text, std::string_view what) {
    std::string_view digits = text;
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0.0;
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || ec != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        throw std::invalid_argument(std::string(what) + ": " + Quoted(text) + " is not a number");
    }
    return value;
}

// Expects raw to start with the opening quote, which the callers here check first; scanning begins
// after it at index 1. The word "N123 \"Q\"" with its outer quotes yields N123 "Q".
std::string ParseQuoted(std::string_view raw) {
    std::string out;
    std::size_t i = 1;
    for (; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '"') break;
        if (c == '\\') {
            // A backslash as the last character has nothing to escape and is rejected here, before
            // raw[i + 1] could be read past the end.
            if (i + 1 >= raw.size() || (raw[i + 1] != '"' && raw[i + 1] != '\\')) {
                throw std::invalid_argument("only \\\" and \\\\ escapes are allowed in " + std::string(raw));
            }
            out += raw[++i];
        } else {
            out += c;
        }
    }
    // The loop leaves i on the closing quote, or at the end if there was none. A lone opening
    // quote skips the loop with i = 1 and so counts as unterminated.
    if (i >= raw.size()) throw std::invalid_argument("unterminated string " + std::string(raw));
    if (i + 1 != raw.size()) throw std::invalid_argument("text after the closing quote in " + std::string(raw));
    return out;
}

std::string TextArgument(std::string_view raw) {
    return !raw.empty() && raw.front() == '"' ? ParseQuoted(raw) : std::string(raw);
}

namespace {

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

// Stream formatting keeps times short in messages, 12.5 rather than the 12.500000 of
// std::to_string.
std::string FormatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The whole text must be used up, so "12x" and "" fail, and so does a number too large for Int.
// With an unsigned Int a minus sign fails too, which keeps array indices from being negative.
template <typename Int>
bool ParseInteger(std::string_view text, Int& value) {
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// Dataref and command names: anything printable but blanks, quotes, brackets and '='.
std::string CheckName(std::string_view name, std::string_view what) {
    const bool bad = std::any_of(name.begin(), name.end(), [](char c) {
        // isspace and iscntrl are undefined for negative values, which a plain char holds for
        // bytes above 127 where char is signed.
        const auto u = static_cast<unsigned char>(c);
        return std::isspace(u) || std::iscntrl(u) || c == '"' || c == '[' || c == ']' || c == '=';
    });
    if (name.empty() || bad) throw std::invalid_argument("bad " + std::string(what) + " " + Quoted(name));
    return std::string(name);
}


// The opening quote alone decides the type: x="5" holds the string 5, x=5 the number 5.0. An
// unquoted word that isn't a number is an error, not a string.
DatarefValue ParseValue(std::string_view raw) {
    if (!raw.empty() && raw.front() == '"') return ParseQuoted(raw);
    return ParseNumber(raw, "value (a number or a double-quoted string)");
}

// Splits at blanks outside double quotes; a token starting with '#' starts a comment.
std::vector<std::string> Tokenize(std::string_view line) {
    std::vector<std::string> tokens;
    std::string current;
    bool inToken = false;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (inQuotes) {
            current += c;
            // An escaped character is copied together with its backslash so that \" does not end
            // the string here. ParseQuoted removes the backslashes later, and it is also what
            // rejects other escapes.
            if (c == '\\' && i + 1 < line.size()) {
                current += line[++i];
            } else if (c == '"') {
                inQuotes = false;
            }
            continue;
        }
        if (std::isspace(static_cast<unsigned char>(c))) {
            if (inToken) tokens.push_back(std::move(current));
            current.clear();
            inToken = false;
            continue;
        }
        // Only a '#' that would begin a word starts a comment; in a#b or inside quotes it is an
        // ordinary character.
        if (c == '#' && !inToken) break;
        // A quote may open in the middle of a word, so name="a b" stays one token. The quotes are
        // kept, since later parsers tell strings from numbers by them.
        inQuotes = c == '"';
        current += c;
        inToken = true;
    }
    if (inQuotes) throw std::invalid_argument("unterminated string");
    if (inToken) tokens.push_back(std::move(current));
    return tokens;
}

// Splits at the first '='. Names can't contain one, so any further '=' belongs to the value, as in
// x="a=b".
SetAction ParseAssignment(std::string_view text) {
    const auto eq = text.find('=');
    if (eq == std::string_view::npos) throw std::invalid_argument("expected NAME=VALUE, got " + Quoted(text));
    std::string_view lhs = text.substr(0, eq);
    SetAction action;
    if (lhs.ends_with(']')) {
        const auto open = lhs.find('[');
        std::size_t index = 0;
        if (open == std::string_view::npos ||
            !ParseInteger(lhs.substr(open + 1, lhs.size() - open - 2), index)) {
            throw std::invalid_argument("bad array index in " + Quoted(lhs));
        }
        action.index = index;
        // CheckName refuses brackets, so the index part has to be cut off before the name is
        // checked.
        lhs = lhs.substr(0, open);
    }
    action.name = CheckName(lhs, "dataref name");
    action.value = ParseValue(text.substr(eq + 1));
    return action;
}

using ActionParser = std::function<ScenarioAction(ArgReader&)>;

ScenarioAction ParseSet(ArgReader& args) {
    SetAction action = ParseAssignment(args.next("NAME=VALUE"));
    args.finish();
    return action;
}

// Returns a parser with the phase captured, so that command, command_begin and command_end share
// one body and differ only in their table rows.
ActionParser CommandParser(CommandPhase phase) {
    return [phase](ArgReader& args) -> ScenarioAction {
        CommandAction action{CheckName(args.next("command name"), "command name"), phase};
        args.finish();
        return action;
    };
}

// Both 0 and 360 are accepted. Without dir= the direction stays Shortest. The rate must be
// positive because OwnAircraft::turnTo throws for any other.
ScenarioAction ParseTurn(ArgReader& args) {
    TurnAction action;
    action.headingDeg = args.number("hdg");
    if (action.headingDeg < 0.0 || action.headingDeg > 360.0) {
        throw std::invalid_argument("turn: hdg must lie between 0 and 360");
    }
    action.rateDegPerS = args.positiveNumber("rate");
    if (const auto dir = args.option("dir")) {
        if (*dir == "left") {
            action.direction = TurnDirection::Left;
        } else if (*dir == "right") {
            action.direction = TurnDirection::Right;
        } else {
            throw std::invalid_argument("turn: dir must be left or right, not " + Quoted(*dir));
        }
    }
    args.finish();
    return action;
}

// climb and descend alike: the sign of vs_fpm is only a hint, to_ft decides.
ScenarioAction ParseClimb(ArgReader& args) {
    ClimbAction action;
    action.rateFpm = std::abs(args.number("vs_fpm"));
    // The sign is already gone, so zero is the one rate left to refuse; OwnAircraft::climbTo
    // accepts positive rates only.
    if (action.rateFpm == 0.0) throw std::invalid_argument("climb: vs_fpm must not be 0");
    action.targetFt = args.number("to_ft");
    args.finish();
    return action;
}

// A target of 0 kt is allowed, a rate of 0 is not, as OwnAircraft::changeSpeed needs a positive
// one.
ScenarioAction ParseSpeed(ArgReader& args) {
    SpeedAction action;
    action.targetKt = args.number("kt");
    if (action.targetKt < 0.0) throw std::invalid_argument("speed: kt must not be negative");
    action.rateKtPerS = args.positiveNumber("rate");
    args.finish();
    return action;
}

ScenarioAction ParseWind(ArgReader& args) {
    WindAction action;
    action.wind.fromDeg = args.number("from");
    if (action.wind.fromDeg < 0.0 || action.wind.fromDeg > 360.0) {
        throw std::invalid_argument("wind: from must lie between 0 and 360");
    }
    action.wind.speedKt = args.number("kt");
    if (action.wind.speedKt < 0.0) throw std::invalid_argument("wind: kt must not be negative");
    // Leaving over= out keeps overS at 0, which means at once; an explicit over=0 is refused.
    if (const auto over = args.option("over")) {
        action.overS = ParseNumber(*over, "wind over");
        if (!(action.overS > 0.0)) throw std::invalid_argument("wind: over must be positive");
    }
    args.finish();
    return action;
}

ScenarioAction ParseMessage(ArgReader& args) {
    MessageAction action;
    // Read before the positional, because next() returns the first unread word whatever its form
    // and would take a leading from=SIG as the message name.
    if (const auto from = args.option("from")) action.fromSignature = CheckName(*from, "plug-in signature");
    const std::string name = args.next("message (airport_loaded or a number)");
    int number = 0;
    if (name == "airport_loaded") {
        action.message = KnownMessage::AirportLoaded;
    } else if (ParseInteger(name, number)) {
        action.message = number;
    } else {
        throw std::invalid_argument("message: unknown message " + Quoted(name));
    }
    args.finish();
    return action;
}

ScenarioAction ParseRival(ArgReader& args) {
    static const std::map<std::string, RivalVerb, std::less<>> kVerbs = {
        {"grab", RivalVerb::Grab}, {"release", RivalVerb::Release}, {"ask", RivalVerb::Ask}};
    const std::string verb = args.next("grab, release or ask");
    const auto it = kVerbs.find(verb);
    if (it == kVerbs.end()) throw std::invalid_argument("rival: expected grab, release or ask, not " + Quoted(verb));
    args.finish();
    return RivalAction{it->second};
}

// The do-while demands a title and at least one item, so "menu Plugins" alone fails with a missing
// menu item. It runs until no word is left, which is why there is no finish() call. No options are
// read, so a word with '=' in it is taken as a name.
ScenarioAction ParseMenu(ArgReader& args) {
    MenuAction action;
    action.path.push_back(TextArgument(args.next("menu title")));
    do {
        action.path.push_back(TextArgument(args.next("menu item")));
    } while (args.hasMore());
    return action;
}

ScenarioAction ParsePlugin(ArgReader& args) {
    static const std::map<std::string, PluginVerb, std::less<>> kVerbs = {
        {"disable", PluginVerb::Disable}, {"enable", PluginVerb::Enable}, {"reload", PluginVerb::Reload}};
    const std::string verb = args.next("disable, enable or reload");
    const auto it = kVerbs.find(verb);
    if (it == kVerbs.end()) {
        throw std::invalid_argument("plugin: expected disable, enable or reload, not " + Quoted(verb));
    }
    PluginAction action{it->second, CheckName(args.next("plug-in signature"), "plug-in signature")};
    args.finish();
    return action;
}

ScenarioAction ParseWait(ArgReader& args) {
    WaitAction action;
    // The option first: the condition is the first word left.
    if (const auto timeout = args.option("timeout")) {
        action.timeoutS = ParseNumber(*timeout, "wait timeout");
        if (!(action.timeoutS > 0.0)) throw std::invalid_argument("wait: timeout must be positive");
    }
    // The condition has the same form as a set action, so NAME[i]= and quoted strings work here
    // too.
    action.until = ParseAssignment(args.next("NAME=VALUE"));
    args.finish();
    return action;
}

// New actions: one parser and one row here (and a paragraph in ScenarioHelp.h).
const std::map<std::string, ActionParser, std::less<>>& ActionTable() {
    static const std::map<std::string, ActionParser, std::less<>> kTable = [] {
        std::map<std::string, ActionParser, std::less<>> table = {
            {"set", ParseSet},
            {"command", CommandParser(CommandPhase::Once)},
            {"command_begin", CommandParser(CommandPhase::Begin)},
            {"command_end", CommandParser(CommandPhase::End)},
            {"turn", ParseTurn},
            {"climb", ParseClimb},
            {"descend", ParseClimb},
            {"speed", ParseSpeed},
            {"wind", ParseWind},
            {"message", ParseMessage},
            {"rival", ParseRival},
            {"menu", ParseMenu},
            {"plugin", ParsePlugin},
            {"wait", ParseWait},
        };
        // emplace leaves an existing row alone, so a window action with the same name as a row
        // above would be ignored.
        for (const auto& [name, parse] : WindowActionParsers()) table.emplace(name, parse);
        return table;
    }();
    return kTable;
}

double ParseTime(std::string_view text) {
    const double t = ParseNumber(text, "time");
    if (t < 0.0) throw std::invalid_argument("time must not be negative");
    return t;
}

}  // namespace

// upper_bound finds the place after all steps with the same time, which keeps steps of equal time
// in the order added. With steps at 1, 5 and 5, a new one at 5 goes last and one at 3 goes second.
void Scenario::add(ScenarioStep step) {
    const auto at = std::upper_bound(steps_.begin(), steps_.end(), step.t,
                                     [](double t, const ScenarioStep& s) { return t < s.t; });
    steps_.insert(at, std::move(step));
}

// The base class is built first, so JoinLines reads the messages before they are moved into the
// member.
ScenarioError::ScenarioError(std::vector<std::string> messages)
    : std::runtime_error(JoinLines(messages)), messages_(std::move(messages)) {}

Scenario ParseScenario(std::string_view text, std::string_view sourceName) {
    Scenario scenario;
    std::vector<std::string> errors;
    double lastT = 0.0;
    std::size_t lineNo = 0;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        std::string_view line = text.substr(0, eol);
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        ++lineNo;
        // Lines are split at '\n' alone, so a file with CRLF line ends leaves a '\r' to remove.
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string origin = std::string(sourceName) + ":" + std::to_string(lineNo);
        try {
            std::vector<std::string> tokens = Tokenize(line);
            // Blank and comment-only lines give no tokens; they are still counted, so the line
            // numbers in messages match the file.
            if (tokens.empty()) continue;
            const double t = ParseTime(tokens[0]);
            if (t < lastT) {
                throw std::invalid_argument("time " + FormatNumber(t) + " is before the previous step's " +
                                            FormatNumber(lastT) + " (times must not decrease)");
            }
            if (tokens.size() < 2) throw std::invalid_argument("missing action after the time");
            const auto parser = ActionTable().find(tokens[1]);
            if (parser == ActionTable().end()) throw std::invalid_argument("unknown action " + Quoted(tokens[1]));
            ArgReader args(tokens[1], std::vector<std::string>(tokens.begin() + 2, tokens.end()));
            scenario.add({t, parser->second(args), origin});
            // Reached only when the whole line was good, so a faulty line doesn't shift the time
            // check for those after it: after a good line at 10 and a bad one at 50, a line at 20
            // is accepted.
            lastT = t;
        } catch (const std::invalid_argument& e) {
            errors.push_back(origin + ": " + e.what());
        }
    }
    if (!errors.empty()) throw ScenarioError(std::move(errors));
    return scenario;
}

// A file that can't be opened is reported as a ScenarioError as well, so callers handle one
// exception type. An empty file gives a scenario without steps.
Scenario LoadScenarioFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ScenarioError({path.string() + ": cannot open the scenario file"});
    std::ostringstream text;
    text << in.rdbuf();
    return ParseScenario(text.str(), path.string());
}

SetAction ParseSetArgument(std::string_view argument) { return ParseAssignment(argument); }

// Splits at the last '@', since CheckName allows that character in a name: a@b@12 runs a@b at 12
// s. The origin holds the option as typed, in place of a file and line.
ScenarioStep ParseCommandArgument(std::string_view argument) {
    const auto at = argument.rfind('@');
    if (at == std::string_view::npos) throw std::invalid_argument("expected NAME@T, got " + Quoted(argument));
    CommandAction action{CheckName(argument.substr(0, at), "command name"), CommandPhase::Once};
    return {ParseTime(argument.substr(at + 1)), std::move(action), "--command " + std::string(argument)};
}

}  // namespace xpsim
