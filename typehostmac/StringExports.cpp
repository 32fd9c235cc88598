// The string-object and autorelease-pool functions through which hosts hold library strings.
#include "platform/AutoreleasePool.h"
#include "platform/String.h"
#include "typehostmac.h"

using typehostmac::platform::String;

extern "C" {

void* typehostMacAutoreleasePoolPush(void) {
    try {
        return typehostmac::platform::autoreleasePoolPush();
    } catch (...) {
        return nullptr;  // out of memory: popping a null token is ignored
    }
}

void typehostMacAutoreleasePoolPop(void* pool) {
    typehostmac::platform::autoreleasePoolPop(pool);
}

TypehostMacString* typehostMacStringWithUTF8String(const char* utf8) {
    try {
        return String::withUTF8String(utf8).autorelease();
    } catch (...) {
        return nullptr;
    }
}

const char* typehostMacStringUTF8String(const TypehostMacString* string) {
    return typehostmac::platform::utf8StringOf(string);
}

TypehostMacString* typehostMacStringRetain(TypehostMacString* string) {
    typehostmac::platform::retainObject(string);
    return string;
}

void typehostMacStringRelease(TypehostMacString* string) {
    typehostmac::platform::releaseObject(string);
}

}  // extern "C"
