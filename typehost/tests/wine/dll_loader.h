// Loads typehost.dll from the test program's folder with LoadLibraryW, as a host does.
#pragma once

#include <windows.h>

#include <stdexcept>
#include <string>

namespace typehost::test {

using SyncPathFn = const char* (*)(const char*);
using FontFilesFn = const char* (*)(char*, const char*);
using ListFn = const char* (*)();
using VoidFn = void (*)();

class TypehostDll {
public:
    TypehostDll();
    TypehostDll(const TypehostDll&) = delete;
    TypehostDll& operator=(const TypehostDll&) = delete;
    TypehostDll(TypehostDll&&) = delete;
    TypehostDll& operator=(TypehostDll&&) = delete;
    ~TypehostDll();

    // The export's address, or nullptr when the DLL has no such undecorated name.
    [[nodiscard]] FARPROC Find(const char* name) const { return GetProcAddress(module_, name); }

    template <typename Fn>
    [[nodiscard]] Fn Get(const char* name) const {
        FARPROC address = Find(name);
        if (address == nullptr) {
            throw std::runtime_error(std::string("missing export ") + name);
        }
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(address));
    }

    [[nodiscard]] HMODULE Module() const { return module_; }

private:
    HMODULE module_;
};

// Process-wide instance, loaded on first use.
const TypehostDll& Dll();

}  // namespace typehost::test
