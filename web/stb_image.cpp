// stb's image reader for the web build (the desktop build links Debian's libstb). The sprites
// are PNG files only.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>
