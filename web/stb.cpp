// stb's implementations, compiled into the web build (on the desktop they come from the system's
// shared library).
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_truetype.h>
