// The library's string object: immutable UTF-8 text shared by reference counting.
// `String` is the owning C++ handle; `TypehostMacString*` is what crosses the C boundary.
#pragma once

#include <string>
#include <string_view>

#include "typehostmac.h"

namespace typehostmac::platform {

// True when `text` is well-formed UTF-8 (no overlongs, surrogates or code points past U+10FFFF).
bool isValidUTF8(std::string_view text);

class String {
public:
    String() = default;  // nil
    String(const String& other) noexcept;
    String(String&& other) noexcept;
    String& operator=(const String& other) noexcept;
    String& operator=(String&& other) noexcept;
    ~String();

    // Text that must be valid UTF-8; gives nil otherwise (the stringWithUTF8String: rule).
    static String withUTF8(std::string_view utf8);
    // Null pointer or invalid UTF-8 gives nil.
    static String withUTF8String(const char* utf8);
    // Takes a new reference to an object handed in by a host.
    static String retained(TypehostMacString* object);

    [[nodiscard]] bool isNil() const noexcept { return object_ == nullptr; }
    // Empty text for nil, like a message to nil answering zero.
    [[nodiscard]] std::string_view view() const noexcept;
    [[nodiscard]] std::string str() const { return std::string(view()); }
    // Null for nil.
    [[nodiscard]] const char* utf8String() const noexcept;
    [[nodiscard]] std::size_t length() const noexcept { return view().size(); }

    // Hands one reference to the calling thread's current autorelease pool and returns the
    // object, valid until that pool drains. Nil stays null.
    [[nodiscard]] TypehostMacString* autorelease() const;
    // Autoreleases the object and returns its text (null for nil), valid until the pool drains.
    [[nodiscard]] const char* autoreleasedUTF8String() const;

    [[nodiscard]] TypehostMacString* get() const noexcept { return object_; }

private:
    explicit String(TypehostMacString* adopted) noexcept : object_(adopted) {}
    TypehostMacString* object_ = nullptr;
};

// Text reply valid until the calling thread's pool drains.
const char* autoreleasedUTF8(std::string_view utf8);

// Text of a raw object, null for nil; valid while the object lives.
const char* utf8StringOf(const TypehostMacString* object) noexcept;

// Reference counting of the raw object (null is ignored).
void retainObject(TypehostMacString* object) noexcept;
void releaseObject(TypehostMacString* object) noexcept;

}  // namespace typehostmac::platform
