// PNG screenshots through stb_image_write (its implementation lives here).
#include <string>
#include <vector>

#include "platform/gl/gl_renderer.h"
#include "platform/output_file.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace corral::gl {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba,
              std::string* error) {
  auto failed = [error](std::string why) {
    if (error) *error = std::move(why);
    return false;
  };
  if (width <= 0 || height <= 0 ||
      rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
    return failed("no frame to write");
  // Encoded in memory and written through a checked file: stb's own file writer ignores a
  // failed close, which is where a full disk shows.
  std::string png;
  auto append = [](void* ctx, void* data, int size) {
    static_cast<std::string*>(ctx)->append(static_cast<const char*>(data),
                                           static_cast<std::size_t>(size));
  };
  if (stbi_write_png_to_func(append, &png, width, height, 4, rgba.data(), width * 4) == 0)
    return failed("PNG encoding failed");
  OutputFile out(path);
  out.write(png);
  if (!out.close()) return failed(out.error());
  return true;
}

}  // namespace corral::gl
