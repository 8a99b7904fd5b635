#include "cli/picturerenderer.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

// Only the module beside the running program is loaded, never one found along a search path.
RenderPictureEntry LoadEntry(std::string& problem) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        problem = "tavsim findet sein eigenes Verzeichnis nicht.";
        return nullptr;
    }
    const std::string module = (self.parent_path() / kPictureModuleName).string();
    void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        problem = "Die Bildausgabe " + module + " kann nicht geladen werden: " + dlerror();
        return nullptr;
    }
    // The module stays loaded: the toolkit it holds does not survive being unloaded.
    auto* entry = reinterpret_cast<RenderPictureEntry>(dlsym(handle, kRenderPictureEntry));
    if (entry == nullptr)
        problem = "Die Bildausgabe " + module + " ist unvollständig.";
    return entry;
}

}  // namespace

std::string RenderPicture(const CRect& area, const DrawFunction& draw, bool png,
                          std::string& problem) {
    static std::string loadProblem;
    static const RenderPictureEntry entry = LoadEntry(loadProblem);
    std::string bytes;
    if (entry == nullptr) {
        problem = loadProblem;
    } else if (!entry(&area, &draw, png, &bytes)) {
        bytes.clear();
    }
    return bytes;
}
