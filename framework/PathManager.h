// A stack of current directories; relative names are read below the top one.
#pragma once

#include <string>
#include <vector>

namespace gmlib {

class IPathManager {
public:
    virtual ~IPathManager() = default;
    virtual int Push(const std::wstring& path) = 0;
    virtual int Pop() = 0;
    virtual const wchar_t* GetCurrent() const = 0;
};

class CPathManager : public IPathManager {
public:
    // Pushes `path` (relative: below the current directory) canonicalised and ending in "\"
    // (unless empty). Always 0.
    int Push(const std::wstring& path) override;
    // Removes the top: 0, or 1 on an empty stack.
    int Pop() override;
    // The top directory, or "" on an empty stack, never null; valid until the next Push or Pop.
    const wchar_t* GetCurrent() const override;

private:
    std::vector<std::wstring> stack;
};

}  // namespace gmlib
