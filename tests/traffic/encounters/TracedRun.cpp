/*
 * Loads one run's log and trace, and reads strings straight from a raw trace line, because parsed
 * frames keep datarefs as numbers.
 */
#include "TracedRun.h"

namespace encounter_test {

std::string TracedText(const std::string& line, const std::string& name)
{
    // Includes the value's opening quote, so a dataref that is not a string also gives
    // "<missing>".
    const std::string key = "\"" + name + "\":\"";
    std::size_t at = line.find(key);
    if (at == std::string::npos) return "<missing>";
    std::string text;
    for (at += key.size(); at < line.size() && line[at] != '"'; ++at) {
        if (line[at] != '\\') {
            text += line[at];
            continue;
        }
        const char escaped = line[++at];
        if (escaped == 'n') text += '\n';
        else if (escaped == 'u') {
            text += static_cast<char>(std::stoi(line.substr(at + 1, 4), nullptr, 16));
            // Stops on the last hex digit; the loop's ++at steps past it.
            at += 4;
        } else text += escaped;
    }
    return text;
}

void TracedRun::load(const std::filesystem::path& trace, const std::filesystem::path& logTxt)
{
    log = selvara_test::ReadFile(logTxt);
    const std::string traceText = selvara_test::ReadFile(trace);
    traceLines = selvara_test::Lines(traceText);
    if (!traceText.empty()) frames = ParseTrace(traceText);
}

}  // namespace encounter_test
