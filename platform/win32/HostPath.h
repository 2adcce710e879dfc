// Paths between the program's Windows-style form and the host's. The program uses `\` or `/` and
// treats a leading separator or a drive as absolute; a POSIX absolute path is therefore presented
// behind drive Z: (`/home/x` <-> `Z:\home\x`) so the program's own path rules leave it intact.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// `\` and `/` become `/`; a leading `Z:` (either case) becomes the root `/`; a relative path stays
// relative; the text is encoded as UTF-8. Other drive letters have no host meaning and are kept as
// they are, so opening them fails.
std::string ToHostPath(std::wstring_view winPath);

// `/a/b` becomes `Z:\a\b`, a relative `a/b` becomes `a\b`; the UTF-8 text is decoded (an ill-formed
// byte becomes U+FFFD).
std::wstring FromHostPath(std::string_view hostPath);

}  // namespace platform
