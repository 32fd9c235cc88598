// Per-thread autorelease pools for string objects handed back to hosts.
// Objects autoreleased with no pool pushed go to the thread's base pool, drained at thread exit.
#pragma once

#include "typehostmac.h"

namespace typehostmac::platform {

void* autoreleasePoolPush();
void autoreleasePoolPop(void* token);

// Takes over one reference of `object` into the current pool of the calling thread.
void autoreleaseObject(TypehostMacString* object);

// Pushes on construction, drains on destruction.
class AutoreleasePool {
public:
    AutoreleasePool() : token_(autoreleasePoolPush()) {}
    ~AutoreleasePool() { autoreleasePoolPop(token_); }
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;
    AutoreleasePool(AutoreleasePool&&) = delete;
    AutoreleasePool& operator=(AutoreleasePool&&) = delete;

private:
    void* token_;
};

}  // namespace typehostmac::platform
