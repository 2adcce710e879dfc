/*
 * Keeps one stack entry per open include, made of a directory and the file's bytes. Read pushes
 * both and Close pops both, so a relative name resolves against the innermost open file and the
 * text pointer handed out stays valid until its Close.
 */
#include "framework/ParamInclude.h"

#include "framework/FileLoader.h"
#include "framework/PathUtil.h"
#include "framework/StringUtil.h"

namespace gmlib {

// The bottom directory is empty, so a relative name in the loaded text is used as given.
CParamInclude::CParamInclude() : directories(1) {}

bool CParamInclude::Read(const std::string& name, const char*& text, unsigned& size) {
    std::wstring path;
    if (ToWide(name.c_str(), path) != 0) return false;
    if (!IsAbsolutePath(path) && !directories.empty()) path = directories.back() + path;
    path = CanonicalizePath(path);

    std::vector<std::uint8_t> bytes;
    if (CFileLoader().Load(bytes, path, 0, 0) != 0) return false;

    buffers.push_back(std::move(bytes));
    text = buffers.back().empty() ? nullptr : reinterpret_cast<const char*>(buffers.back().data());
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
