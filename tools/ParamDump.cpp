// paramdump FILE [NAME ...]: loads a param script the way the game does and prints its values, so
// that content authors can check their scripts. Each NAME is a value name, or a dotted path such as
// s.x into struct s; without names every value of the root set is printed. Each line reads
// `NAME int [..] float [..] string [..]`, listing only the arrays that exist. On a script error
// standard error names the file and line with the load's message, and the exit status is 1.
#include <charconv>
#include <cstdio>
#include <string>
#include <vector>

#include "framework/DataFileError.h"
#include "framework/Param.h"
#include "platform/win32/WholeFile.h"

namespace {

// A string value between double quotes: a quote and a backslash written \" and \\, line feed,
// carriage return and tab \n, \r and \t, any other byte that is no printable character \xNN.
constexpr gmlib::ShownAs kQuoted[] = {
    {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\r', "\\r"}, {'\t', "\\t"}};

std::string Quote(const std::string& text) {
    return '"' + gmlib::TerminalText(text, kQuoted) + '"';
}

std::string Number(int value) {
    return std::to_string(value);
}

// The shortest decimal that reads back as the same float, without an exponent.
std::string Number(float value) {
    char buffer[128];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

template <class T, class Format>
void AppendArray(std::string& line, const char* kind, const std::vector<T>& values, Format format) {
    if (values.empty()) return;
    line += ' ';
    line += kind;
    line += " [";
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) line += ", ";
        line += format(values[i]);
    }
    line += ']';
}

std::string Describe(const gmlib::IParam& root, const std::string& path) {
    std::string line = path;
    const gmlib::IParam* set = &root;
    std::string name = path;
    for (std::size_t dot; set && (dot = name.find('.')) != std::string::npos; name.erase(0, dot + 1)) {
        set = set->GetValueByName(name.substr(0, dot));
    }
    if (!set) return line;
    AppendArray(line, "int", set->GetIntArrayByName(name), [](int v) { return Number(v); });
    AppendArray(line, "float", set->GetFloatArrayByName(name), [](float v) { return Number(v); });
    AppendArray(line, "string", set->GetStringArrayByName(name), Quote);
    return line;
}

bool IsRootValue(const gmlib::IParam& root, const std::string& name) {
    return !root.GetIntArrayByName(name).empty() || !root.GetFloatArrayByName(name).empty() ||
           !root.GetStringArrayByName(name).empty();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: paramdump FILE [NAME ...]\n");
        return 2;
    }
    std::string text;
    if (const int error = platform::ReadWholeFile(argv[1], text); error != 0) {
        std::fprintf(stderr, "paramdump: %s\n", platform::DescribeReadError(argv[1], error).c_str());
        return 1;
    }
    gmlib::CParam* loaded = gmlib::CParam::LoadFileReporting(text.data(), static_cast<unsigned>(text.size()),
                                                             gmlib::NarrowFromUtf8(argv[1]), nullptr);
    if (!loaded) return 1;
    const std::unique_ptr<gmlib::CParam> root(loaded);

    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) {
        for (const std::string& name : root->GetExtra()) {
            if (IsRootValue(*root, name)) names.push_back(name);
        }
    }
    for (const std::string& name : names) std::printf("%s\n", Describe(*root, name).c_str());
    return 0;
}
