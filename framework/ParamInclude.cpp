#include "framework/ParamInclude.h"

#include <filesystem>
#include <fstream>

#include "framework/PathUtil.h"
#include "framework/StringUtil.h"
#include "platform/win32/HostPath.h"

namespace gmlib {

CParamInclude::CParamInclude() : directories(1) {}

bool CParamInclude::Read(const std::string& name, const char*& text, unsigned& size) {
    std::wstring path;
    if (ToWide(name.c_str(), path) != 0) return false;
    for (wchar_t& c : path) {
        if (c == L'/') c = L'\\';
    }
    const bool absolute = (path.size() >= 2 && path[1] == L':') || (!path.empty() && path[0] == L'\\');
    if (!absolute && !directories.empty()) path = directories.back() + path;
    path = CanonicalizePath(path);

    // Only regular files: a directory or a device (say /dev/zero) would fail or never end.
    const std::filesystem::path host(platform::ToHostPath(path));
    std::error_code error;
    if (!std::filesystem::is_regular_file(host, error)) return false;
    std::ifstream file(host, std::ios::binary);
    if (!file) return false;
    std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (bytes.size() > 0xFFFFFFFFu) return false;

    buffers.push_back(std::move(bytes));
    text = buffers.back().empty() ? nullptr : buffers.back().data();
    size = static_cast<unsigned>(buffers.back().size());
    const std::size_t slash = path.rfind(L'\\');
    directories.push_back(slash == std::wstring::npos ? std::wstring() : path.substr(0, slash + 1));
    return true;
}

void CParamInclude::Close() {
    if (!directories.empty()) directories.pop_back();
    if (!buffers.empty()) buffers.pop_back();
}

}  // namespace gmlib
