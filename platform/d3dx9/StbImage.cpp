// The image decoder's implementation, limited to the three formats the program reads. Built
// without warnings (see CMakeLists.txt): it is the library's code, not ours.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_ONLY_GIF
#define STBI_MAX_DIMENSIONS 4096
#include <stb/stb_image.h>
