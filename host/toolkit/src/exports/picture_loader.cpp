// The picture functions of libzamtk: they load libzamtk_pictures.so from libzamtk's own
// folder on first use and forward to it (picture.h says why).
#include <dlfcn.h>

#include "picture.h"

namespace host {

namespace {

const PictureFunctions* pictureFunctions() {
  static const PictureFunctions* const functions = []() -> const PictureFunctions* {
    Dl_info self{};
    if (!::dladdr(reinterpret_cast<void*>(&pictureFunctions), &self) || !self.dli_fname)
      return nullptr;
    std::string path = self.dli_fname;
    const size_t slash = path.find_last_of('/');
    path = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) +
           kPictureLibrary;
    // Never closed: the codecs keep state of their own for the rest of the process.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) return nullptr;
    using Entry = const PictureFunctions* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(library, kPictureFunctionsEntry));
    return entry ? entry() : nullptr;
  }();
  return functions;
}

}  // namespace

// Without the library a picture is empty, and an empty picture encodes to nothing:
// the export fails as one whose encoder failed, and writes no file.
Picture drawPicture(const std::optional<Outline>& outline, int width, int height,
                    const PictureStyle& style) {
  const PictureFunctions* f = pictureFunctions();
  return f ? f->draw(outline, width, height, style) : Picture{};
}

std::string jpegOf(const Picture& picture, int dotsPerInch) {
  const PictureFunctions* f = pictureFunctions();
  return f ? f->jpeg(picture, dotsPerInch) : std::string();
}

std::string tiffOf(const Picture& picture, bool grey, int dotsPerInch) {
  const PictureFunctions* f = pictureFunctions();
  return f ? f->tiff(picture, grey, dotsPerInch) : std::string();
}

}  // namespace host
