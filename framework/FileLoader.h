// The one interface through which every data file is read, and the plain file-system loader.
//
// Result codes (LoadResult) of Load: 0 success; 2 to 5 failures whose meaning each loader gives;
// 1 never comes back from Load.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

using LoadResult = std::uint32_t;

class IFileLoader {
public:
    virtual ~IFileLoader() = default;
    // Fills `out` with `length` bytes of the named file from byte `offset` on (length 0: to the
    // end). A loader may be called from several threads at once only when it says so.
    virtual LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) = 0;
};

}  // namespace common

namespace gmlib {

// The single absolute-name test of every loader and the path stack: not empty, and either the
// first character is "\" or "/" or the second is ":". The empty name is relative.
bool IsAbsolutePath(std::wstring_view name);

// Every loader writes only LoadImpl; Load passes its arguments through unchanged.
class AFileLoader : public common::IFileLoader {
public:
    common::LoadResult Load(std::vector<std::uint8_t>& out, const std::wstring& name, std::uint32_t offset,
                            std::uint32_t length) final {
        return LoadImpl(out, name, offset, length);
    }

protected:
    virtual common::LoadResult LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                        std::uint32_t offset, std::uint32_t length) = 0;
};

// Plain files. Results: 0 success; 2 the file cannot be opened (also a file of 4 GiB or more,
// which 32-bit offsets cannot address); 3 the offset lies beyond the end of the file; 4 fewer
// bytes read than expected. On failure `out` is empty. Stateless: any thread, any number of calls.
class CFileLoader : public AFileLoader {
protected:
    common::LoadResult LoadImpl(std::vector<std::uint8_t>& out, const std::wstring& name,
                                std::uint32_t offset, std::uint32_t length) override;
};

}  // namespace gmlib
