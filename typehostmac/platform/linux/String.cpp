/*
 * Implements a reference-counted handle to immutable text. Each TypehostMacString holds its bytes
 * and an atomic count that starts at one. retainObject and releaseObject move that count, and the
 * release that drops it to zero deletes the object. String wraps one such pointer: it retains on
 * copy, takes over the reference on move, and releases on destruction or reassignment. withUTF8
 * copies text into a new object, or gives a nil String when the text is not well-formed UTF-8 or
 * holds a NUL byte. autorelease gives an extra reference to autoreleaseObject, so a raw pointer or
 * C string can outlive the String it came from.
 */
#include "platform/String.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/AutoreleasePool.h"

// The object behind a handle: text fixed at creation, shared by counted references.
struct TypehostMacString {
    explicit TypehostMacString(std::string_view value) : text(value) {}
    // The creating handle owns the first reference, so a fresh object starts at one rather than
    // zero.
    std::atomic<std::int64_t> references{1};
    const std::string text;
};

namespace typehostmac::platform {

// Walks the text one sequence at a time. An ASCII byte passes alone, and a lead byte fixes how
// many continuation bytes follow. The decoded code point is then refused if it is overlong, a
// surrogate or above 0x10FFFF. Empty text is valid.
bool isValidUTF8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            ++i;
            continue;
        }
        std::size_t extra = 0;
        std::uint32_t codePoint = 0;
        // Leads 0xC0 and 0xC1 are left out because any two-byte sequence they start encodes a
        // value below 0x80, so two-byte overlongs need no later check.
        if (lead >= 0xC2 && lead <= 0xDF) {
            extra = 1;
            codePoint = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            extra = 2;
            codePoint = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            extra = 3;
            codePoint = lead & 0x07u;
        } else {
            // Stray continuation bytes 0x80 to 0xBF and the leads 0xC0, 0xC1 and 0xF5 to 0xFF end
            // up here.
            return false;
        }
        // n - i counts the bytes from the lead onward, so it must exceed extra. Written this way,
        // i + extra cannot overflow. A three-byte lead with only two bytes left fails here.
        if (n - i <= extra) {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0u) != 0x80u) {
                return false;
            }
            // Each continuation byte adds six payload bits. For E2 82 AC the value goes 0x2, then
            // 0x82, then 0x20AC.
            codePoint = (codePoint << 6u) | (next & 0x3Fu);
        }
        // A three-byte form must reach 0x800 and a four-byte form must reach 0x10000, or a shorter
        // encoding existed. E0 80 80 would decode to 0 and is refused.
        const bool overlong =
            (extra == 2 && codePoint < 0x800) || (extra == 3 && codePoint < 0x10000);
        // Halves of a UTF-16 surrogate pair, ED A0 80 through ED BF BF, are not code points of
        // their own.
        const bool surrogate = codePoint >= 0xD800 && codePoint <= 0xDFFF;
        if (overlong || surrogate || codePoint > 0x10FFFF) {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

// Accepts null. The returned pointer is usable only while some reference keeps the object alive.
const char* utf8StringOf(const TypehostMacString* object) noexcept {
    return object == nullptr ? nullptr : object->text.c_str();
}

void retainObject(TypehostMacString* object) noexcept {
    if (object != nullptr) {
        // A relaxed increment is enough because the caller already holds a reference that keeps
        // the object alive.
        object->references.fetch_add(1, std::memory_order_relaxed);
    }
}

void releaseObject(TypehostMacString* object) noexcept {
    // acq_rel makes all earlier writes by other holders visible to the thread whose decrement
    // takes the count from one to zero and deletes the object.
    if (object != nullptr && object->references.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete object;  // the last reference owns the object
    }
}

// Copies share one object. A nil source stays nil because retainObject ignores null.
String::String(const String& other) noexcept : object_(other.object_) {
    retainObject(object_);
}

// Takes over the reference without touching the count and leaves the source nil.
String::String(String&& other) noexcept : object_(other.object_) {
    other.object_ = nullptr;
}

String& String::operator=(const String& other) noexcept {
    if (this != &other) {
        // The new reference is taken before the old one is dropped, so the release can never
        // delete the object that is about to be stored.
        retainObject(other.object_);
        releaseObject(object_);
        object_ = other.object_;
    }
    return *this;
}

String& String::operator=(String&& other) noexcept {
    if (this != &other) {
        // Self-move is skipped, since releasing first would free the object being kept.
        releaseObject(object_);
        object_ = other.object_;
        other.object_ = nullptr;
    }
    return *this;
}

String::~String() {
    releaseObject(object_);
}

// Copies the bytes into a new object, so the caller's buffer need not outlive the result.
String String::withUTF8(std::string_view utf8) {
    // NUL cannot be part of a C string, so text holding one is not a valid string either.
    if (!isValidUTF8(utf8) || utf8.find('\0') != std::string_view::npos) {
        // Rejected input gives a nil String, not an empty one.
        return {};
    }
    return String(new TypehostMacString(utf8));
}

String String::withUTF8String(const char* utf8) {
    // Null gives nil. Otherwise the text ends at its first NUL, so the NUL check in withUTF8
    // cannot fail on this path.
    return utf8 == nullptr ? String() : withUTF8(std::string_view(utf8));
}

// Adds a reference for the returned handle and leaves the caller's own reference on the object
// untouched.
String String::retained(TypehostMacString* object) {
    retainObject(object);
    return String(object);
}

// Nil gives an empty view, so this cannot tell nil from empty text; isNil can.
std::string_view String::view() const noexcept {
    return object_ == nullptr ? std::string_view() : std::string_view(object_->text);
}

const char* String::utf8String() const noexcept {
    return object_ == nullptr ? nullptr : object_->text.c_str();
}

// The extra reference is handed to autoreleaseObject, so the returned pointer stays usable after
// this String is gone, for as long as that reference is held.
TypehostMacString* String::autorelease() const {
    if (object_ == nullptr) {
        return nullptr;
    }
    retainObject(object_);
    autoreleaseObject(object_);
    return object_;
}

const char* String::autoreleasedUTF8String() const {
    // Returns the same buffer as utf8String. Only the reference added by autorelease keeps it
    // alive after this String ends.
    return autorelease() == nullptr ? nullptr : utf8String();
}

const char* autoreleasedUTF8(std::string_view utf8) {
    // Replies are built by the library from valid text; keep invalid bytes out of string objects.
    const String reply = String::withUTF8(utf8);
    // Rejected text becomes a static empty literal that needs no reference. reply is a local, so
    // the returned pointer lives only through the autoreleased reference.
    return reply.isNil() ? "" : reply.autoreleasedUTF8String();
}

}  // namespace typehostmac::platform
