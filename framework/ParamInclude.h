// Reading the files that "#include" names in a param script. They come straight from the file
// system, not through the file loaders: a relative name in the loaded text is relative to the
// current directory, one inside an included file relative to that file's directory.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gmlib {

class IParamInclude {
public:
    virtual ~IParamInclude() = default;
    // Reads the file `name` (Shift-JIS, `\` or `/` separators) whole. On success `text` points at
    // its bytes (null for an empty file), valid until the matching Close, and `size` is their count.
    virtual bool Read(const std::string& name, const char*& text, unsigned& size) = 0;
    // Ends the include that the last successful Read opened.
    virtual void Close() = 0;
};

class CParamInclude : public IParamInclude {
public:
    CParamInclude();
    bool Read(const std::string& name, const char*& text, unsigned& size) override;
    void Close() override;

private:
    // Directory of each open include (with its trailing `\`); the bottom entry is empty.
    std::vector<std::wstring> directories;
    std::vector<std::vector<std::uint8_t>> buffers;
};

}  // namespace gmlib
