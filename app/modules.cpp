#include "app/modules.h"

#include <dlfcn.h>
#include <filesystem>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace {

// The places are built from the program's own path rather than left to the
// run path, which a dlopen wrapped by a sanitizer does not see.
std::vector<std::filesystem::path> modulePlaces(const char* fileName) {
    std::error_code failed;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return {};
    const std::filesystem::path dir = self.parent_path();
    return {dir / DOZU_MODULES_DIR / fileName, dir / fileName};
}

} // namespace

void* loadProgramModule(const char* fileName, const char* symbol, QString& error) {
    for (const std::filesystem::path& place : modulePlaces(fileName)) {
        std::error_code failed;
        if (!std::filesystem::exists(place, failed))
            continue;
        void* library = dlopen(place.c_str(), RTLD_NOW | RTLD_LOCAL);
        void* address = library ? dlsym(library, symbol) : nullptr;
        if (!address) {
            const char* why = dlerror();
            error = why ? QString::fromLocal8Bit(why)
                        : QString::fromStdString(place.string()) + u": no "_s + QString::fromLatin1(symbol);
        }
        return address;
    }
    error = QString::fromLatin1(fileName) + u" is neither in "_s + QString::fromUtf8(DOZU_MODULES_DIR) +
            u" nor beside the program"_s;
    return nullptr;
}
