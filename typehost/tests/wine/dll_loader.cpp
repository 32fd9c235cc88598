/*
 * Loads typehost.dll from the folder of the running test program and keeps it in a function-local
 * static, so every test shares one module, loaded on first use and freed at process exit.
 */
#include "dll_loader.h"

#include <array>

namespace typehost::test {

TypehostDll::TypehostDll() {
    std::array<wchar_t, MAX_PATH> self{};
    GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    std::wstring path(self.data());
    // Everything after the last backslash is cut, leaving the folder with its separator.
    path.erase(path.find_last_of(L'\\') + 1);
    path += L"typehost.dll";
    module_ = LoadLibraryW(path.c_str());
    if (module_ == nullptr) {
        throw std::runtime_error("cannot load typehost.dll");
    }
}

TypehostDll::~TypehostDll() {
    FreeLibrary(module_);
}

const TypehostDll& Dll() {
    static const TypehostDll dll;
    return dll;
}

}  // namespace typehost::test
