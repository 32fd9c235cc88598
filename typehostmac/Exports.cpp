// The exported functions of the sync folder, activation, font family and machine services.
// Nothing thrown inside may reach the host: each export ends in a last-resort handler.
#include <exception>

#include "Common/Machine.h"
#include "QuollTypehostForMac.h"
#include "platform/Log.h"
#include "platform/String.h"
#include "typehostmac.h"

using typehostmac::Machine;
using typehostmac::QuollTypehostForMac;
using typehostmac::platform::String;

namespace {

constexpr std::uint32_t kSessionScope = kTypehostMacFontScopeSession;
constexpr const char* kFail = "fail:";

// Plain text from the host: a null pointer reads as the empty text, invalid UTF-8 as nil.
String textArgument(const char* text) {
    return text == nullptr ? String::withUTF8("") : String::withUTF8String(text);
}

// The same as an autoreleased object, for the plain-text twins of the string-object exports.
TypehostMacString* textObject(const char* text) {
    return textArgument(text).autorelease();
}

String objectArgument(TypehostMacString* object) {
    return String::retained(object);
}

template <typename Result, typename Body>
Result guarded(Result failure, Body body) noexcept {
    try {
        return body();
    } catch (const std::exception& exception) {
        try {
            typehostmac::platform::NSLog("%@", exception.what());
        } catch (...) {  // logging failed as well; the reply still goes out
        }
    } catch (...) {
    }
    return failure;
}

const char* textReply(const std::string& reply) {
    return reply.empty() ? "" : typehostmac::platform::autoreleasedUTF8(reply);
}

}  // namespace

extern "C" {

TypehostMacString* getSyncPath1(TypehostMacString* userName) {
    return guarded<TypehostMacString*>(nullptr, [&] {
        return QuollTypehostForMac::getSyncPath1(objectArgument(userName)).autorelease();
    });
}

const char* getSyncPath(const char* userName) {
    return guarded(kFail, [&] {
        const TypehostMacString* path = getSyncPath1(textObject(userName));
        return path == nullptr ? kFail : typehostmac::platform::utf8StringOf(path);
    });
}

const char* loadFontsByFiles(TypehostMacString* fileNames, TypehostMacString* userName,
                             uint32_t scope) {
    return guarded(kFail, [&] {
        return textReply(QuollTypehostForMac::loadFontsByFiles(objectArgument(fileNames),
                                                               objectArgument(userName), scope));
    });
}

const char* loadFontsByFilesToSession(const char* fileNames, const char* userName) {
    return guarded(kFail, [&] {
        return loadFontsByFiles(textObject(fileNames), textObject(userName), kSessionScope);
    });
}

const char* unloadFontsByFiles(TypehostMacString* fileNames, TypehostMacString* userName,
                               uint32_t scope) {
    return guarded(kFail, [&] {
        return textReply(QuollTypehostForMac::unloadFontsByFiles(objectArgument(fileNames),
                                                                 objectArgument(userName), scope));
    });
}

const char* unloadFontsByFilesFromSession(const char* fileNames, const char* userName) {
    return guarded(kFail, [&] {
        return unloadFontsByFiles(textObject(fileNames), textObject(userName), kSessionScope);
    });
}

int32_t loadFontByFile(TypehostMacString* path, uint32_t scope) {
    return guarded(QuollTypehostForMac::kFailureCaught, [&] {
        return QuollTypehostForMac::loadFontByFile(objectArgument(path), scope);
    });
}

int32_t loadFontByFileToSession(const char* path) {
    return guarded(QuollTypehostForMac::kFailureCaught,
                   [&] { return loadFontByFile(textObject(path), kSessionScope); });
}

int32_t unloadFontByFile(TypehostMacString* path, uint32_t scope) {
    return guarded(QuollTypehostForMac::kFailureCaught, [&] {
        return QuollTypehostForMac::unloadFontByFile(objectArgument(path), scope);
    });
}

int32_t unloadFontByFileFromSession(const char* path) {
    return guarded(QuollTypehostForMac::kFailureCaught,
                   [&] { return unloadFontByFile(textObject(path), kSessionScope); });
}

const char* getSystemFontFamilies(void) {
    // The listing has no failure reply: a listing that cannot be made is empty.
    return guarded("", [] { return textReply(QuollTypehostForMac::getSystemFontFamilies()); });
}

const char* getDiskSn(void) {
    return guarded<const char*>(nullptr, [] {
        const auto uuid = Machine::getHardwareUUID();
        return uuid ? String::withUTF8(*uuid).autoreleasedUTF8String() : nullptr;
    });
}

}  // extern "C"
