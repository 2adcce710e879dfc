#include "game/app/testing/ClientScript.h"

#include <charconv>
#include <sstream>

#include "game/services/PadBits.h"

namespace game::testing {

namespace {

std::optional<int> Number(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [at, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || at != end || value < 0) return std::nullopt;
    return value;
}

bool ParseFrames(const std::string& text, ClientScript::Rule& rule) {
    if (text.starts_with("round")) {
        const std::optional<int> round = Number(text.substr(5));
        if (!round) return false;
        rule.round = *round;
        rule.lastFrame = -1;
        return true;
    }
    if (text == "*") {
        rule.firstFrame = 0;
        rule.lastFrame = -1;
        return true;
    }
    const std::size_t dash = text.find('-');
    const std::optional<int> first = Number(text.substr(0, dash));
    if (!first) return false;
    rule.firstFrame = *first;
    if (dash == std::string::npos) {
        rule.lastFrame = *first;
        return true;
    }
    const std::string rest = text.substr(dash + 1);
    if (rest.empty()) {
        rule.lastFrame = -1;
        return true;
    }
    const std::optional<int> last = Number(rest);
    if (!last || *last < *first) return false;
    rule.lastFrame = *last;
    return true;
}

std::optional<std::uint32_t> ParseWord(const std::string& text) {
    if (text.starts_with("0x")) {
        std::uint32_t value = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data() + 2, end, value, 16);
        if (error != std::errc() || at != end || text.size() == 2) return std::nullopt;
        return value;
    }
    if (const std::optional<int> value = Number(text)) return static_cast<std::uint32_t>(*value);
    if (text.empty() || text.front() == '+' || text.back() == '+' || text.find("++") != std::string::npos)
        return std::nullopt;
    std::uint32_t word = 0;
    std::istringstream parts(text);
    std::string part;
    while (std::getline(parts, part, '+')) {
        static const struct {
            const char* name;
            std::uint32_t bits;
        } kNames[] = {{"U", kPadUp},           {"D", kPadDown},        {"L", kPadLeft},
                      {"R", kPadRight},        {"A", kPadRightWeapon}, {"B", kPadLeftWeapon},
                      {"C", kPadCenterWeapon}, {"X", kPadDash},        {"J", kPadJump},
                      {"G", kPadGuard},        {"S", kPadStart}};
        bool known = false;
        for (const auto& name : kNames) {
            if (part != name.name) continue;
            word |= name.bits;
            known = true;
        }
        if (!known) return std::nullopt;
    }
    return word;
}

}  // namespace

std::optional<ClientScript> ClientScript::Parse(const std::string& text, std::string& error) {
    ClientScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        if (const std::size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream fields(line);
        std::string scene, visit, frames, word, extra;
        if (!(fields >> scene)) continue;
        Rule rule;
        const std::optional<int> sceneId = Number(scene);
        bool ok = static_cast<bool>(fields >> visit >> frames >> word) && !(fields >> extra);
        const std::optional<int> n = visit == "*" ? std::optional<int>(0) : Number(visit);
        ok = ok && sceneId && n && (visit == "*" || *n >= 1) && ParseFrames(frames, rule);
        if (ok) rule.visit = *n;
        if (ok && word == "end") {
            rule.end = true;
        } else if (ok) {
            const std::optional<std::uint32_t> bits = ParseWord(word);
            ok = bits.has_value();
            if (ok) rule.word = *bits;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + " is not a rule: " + line;
            return std::nullopt;
        }
        rule.scene = *sceneId;
        script.rules.push_back(rule);
    }
    return script;
}

ClientScript::Answer ClientScript::At(int scene, int visit, int frame, int round) const {
    for (const Rule& rule : rules) {
        if (rule.scene != scene || (rule.visit != 0 && rule.visit != visit)) continue;
        if (frame < rule.firstFrame || (rule.lastFrame >= 0 && frame > rule.lastFrame)) continue;
        if (round < rule.round) continue;
        return {rule.word, rule.end};
    }
    return {};
}

}  // namespace game::testing
