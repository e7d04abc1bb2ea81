// What action parsers get: an action's arguments, positionals in order and key=value
// options in any order; whatever is left over is an error.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace xpsim {

// The text in single quotes, for messages.
std::string Quoted(std::string_view text);
// A finite decimal number; throws std::invalid_argument "what: 'text' is not a number".
double ParseNumber(std::string_view text, std::string_view what);
// A double-quoted word's text (\" and \\ its only escapes); throws std::invalid_argument.
std::string ParseQuoted(std::string_view raw);
// A word as text: a double-quoted one unquoted, any other as it is.
std::string TextArgument(std::string_view raw);

class ArgReader {
public:
    ArgReader(std::string_view action, std::vector<std::string> tokens)
        : action_(action), tokens_(std::move(tokens)), used_(tokens_.size(), false) {}

    // The action's name, for messages.
    const std::string& action() const { return action_; }

    std::string next(std::string_view what) {
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (used_[i]) continue;
            used_[i] = true;
            return tokens_[i];
        }
        throw std::invalid_argument(action_ + ": missing " + std::string(what));
    }

    // Whether a positional or option is still unread.
    bool hasMore() const {
        for (const bool used : used_) {
            if (!used) return true;
        }
        return false;
    }

    std::optional<std::string> option(std::string_view key) {
        const std::string prefix = std::string(key) + "=";
        std::optional<std::string> value;
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (used_[i] || !tokens_[i].starts_with(prefix)) continue;
            if (value) throw std::invalid_argument(action_ + ": " + std::string(key) + "= given twice");
            used_[i] = true;
            value = tokens_[i].substr(prefix.size());
        }
        return value;
    }

    double number(std::string_view key) {
        const auto raw = option(key);
        if (!raw) throw std::invalid_argument(action_ + ": missing " + std::string(key) + "=");
        return ParseNumber(*raw, action_ + " " + std::string(key));
    }

    double positiveNumber(std::string_view key) {
        const double value = number(key);
        if (!(value > 0.0)) throw std::invalid_argument(action_ + ": " + std::string(key) + " must be positive");
        return value;
    }

    void finish() const {
        for (std::size_t i = 0; i < tokens_.size(); ++i) {
            if (!used_[i]) throw std::invalid_argument(action_ + ": unexpected argument " + Quoted(tokens_[i]));
        }
    }

private:
    std::string action_;
    std::vector<std::string> tokens_;
    std::vector<bool> used_;
};

}  // namespace xpsim
