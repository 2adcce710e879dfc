// Helpers shared by the param tests: loading a script from a string, the Shift-JIS form of a
// message written in UTF-8, and a compact description of one value for tables of cases.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "framework/Param.h"
#include "framework/StringUtil.h"
#include "platform/win32/CodePage.h"

namespace paramtest {

// Concatenation by appending (GCC 12 misreports `"literal" + std::string` as an overlapping copy).
template <class... Parts>
std::string Cat(const Parts&... parts) {
    std::string out;
    (out += ... += parts);
    return out;
}

inline std::string Sjis(const std::string& utf8) {
    std::string out;
    EXPECT_EQ(0, gmlib::ToNarrow(platform::Utf8ToWide(utf8).c_str(), out));
    return out;
}

inline std::string Utf8(const std::string& sjis) {
    std::wstring wide;
    EXPECT_EQ(0, gmlib::ToWide(sjis.c_str(), wide));
    return platform::WideToUtf8(wide);
}

inline std::shared_ptr<const gmlib::IParam> Load(const std::string& script, std::string* error = nullptr) {
    std::string text;
    gmlib::CParam* root = gmlib::CParam::LoadFile(script.data(), static_cast<unsigned>(script.size()), &text);
    if (error) *error = text;
    return std::shared_ptr<const gmlib::IParam>(root);
}

// "i[1,2] f[1,2] s[]" for the value at a dotted path such as "s.t.x" (empty when a struct is missing).
inline std::string Describe(const gmlib::IParam& root, const std::string& path) {
    const gmlib::IParam* set = &root;
    std::string name = path;
    for (std::size_t dot; (dot = name.find('.')) != std::string::npos; name = name.substr(dot + 1)) {
        set = set->GetValueByName(name.substr(0, dot));
        if (!set) return "";
    }
    auto join = [](const auto& values, auto format) {
        std::string out = "[";
        for (const auto& v : values) {
            if (out.size() > 1) out += ',';
            out += format(v);
        }
        out += ']';
        return out;
    };
    auto number = [](double v) {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.9g", v);
        return std::string(buffer);
    };
    std::string out = "i";
    out += join(set->GetIntArrayByName(name), number);
    out += " f";
    out += join(set->GetFloatArrayByName(name), number);
    out += " s";
    out += join(set->GetStringArrayByName(name), [](const std::string& s) { return s; });
    return out;
}

}  // namespace paramtest
