/*
 * Keeps a stack of directory strings; Push resolves a relative path against the current top before
 * storing it canonicalised.
 */
#include "framework/PathManager.h"

#include "framework/FileLoader.h"
#include "framework/PathUtil.h"

namespace gmlib {

int CPathManager::Push(const std::wstring& path) {
    std::wstring top = CanonicalizePath(IsAbsolutePath(path) ? path : GetCurrent() + path);
    // CanonicalizePath drops the trailing backslash, so it is added back and GetCurrent() + name
    // forms a path directly.
    if (!top.empty() && top.back() != L'\\') top += L'\\';
    stack.push_back(std::move(top));
    return 0;
}

int CPathManager::Pop() {
    if (stack.empty()) return 1;
    stack.pop_back();
    return 0;
}

const wchar_t* CPathManager::GetCurrent() const {
    return stack.empty() ? L"" : stack.back().c_str();
}

}  // namespace gmlib
