// The implementation of stb_image, built with its BMP reader only and without file access. The
// build compiles this file with warnings off: it is the library's code, not ours.

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include <stb_image.h>
