/*
 * typehostmac: native font services for a font-manager host.
 *
 * Plain-text replies are UTF-8 and owned by the library: constant texts stay valid while the
 * library is loaded, every other reply until the calling thread's autorelease pool is drained
 * (a thread that never pushed a pool keeps its replies until it exits). Copy a reply at once;
 * never free or write it. Compare replies by text, never by pointer.
 */
#ifndef TYPEHOSTMAC_H
#define TYPEHOSTMAC_H

#include <stdint.h>

#if defined(__GNUC__)
#define TYPEHOSTMAC_EXPORT __attribute__((visibility("default")))
#else
#define TYPEHOSTMAC_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- String objects and autorelease pools ------------------------------------------------ */

/* Immutable, reference-counted UTF-8 string. A null pointer is the nil string. */
typedef struct TypehostMacString TypehostMacString;

/* Font registration scopes of the string-object exports. */
enum {
    kTypehostMacFontScopeNone = 0,
    kTypehostMacFontScopeProcess = 1,
    kTypehostMacFontScopePersistent = 2,
    kTypehostMacFontScopeSession = 3
};

/* Pushes a pool on the calling thread; returns the token to pop it with. */
TYPEHOSTMAC_EXPORT void* typehostMacAutoreleasePoolPush(void);
/* Drains the pool of that token and every pool pushed after it; unknown tokens are ignored. */
TYPEHOSTMAC_EXPORT void typehostMacAutoreleasePoolPop(void* pool);

/* New autoreleased string from UTF-8 text; nil for a null pointer or invalid UTF-8. */
TYPEHOSTMAC_EXPORT TypehostMacString* typehostMacStringWithUTF8String(const char* utf8);
/* The string's UTF-8 text, valid as long as the string; null for nil. */
TYPEHOSTMAC_EXPORT const char* typehostMacStringUTF8String(const TypehostMacString* string);
/* Takes one more reference (keeps a string beyond its pool); returns the argument. */
TYPEHOSTMAC_EXPORT TypehostMacString* typehostMacStringRetain(TypehostMacString* string);
/* Gives back one reference taken with typehostMacStringRetain. */
TYPEHOSTMAC_EXPORT void typehostMacStringRelease(TypehostMacString* string);

/* ---- Sync folder and font activation ------------------------------------------------------ */

TYPEHOSTMAC_EXPORT const char* getSyncPath(const char* userName);
TYPEHOSTMAC_EXPORT TypehostMacString* getSyncPath1(TypehostMacString* userName);

TYPEHOSTMAC_EXPORT const char* loadFontsByFilesToSession(const char* fileNames,
                                                         const char* userName);
TYPEHOSTMAC_EXPORT const char* loadFontsByFiles(TypehostMacString* fileNames,
                                                TypehostMacString* userName, uint32_t scope);
TYPEHOSTMAC_EXPORT const char* unloadFontsByFilesFromSession(const char* fileNames,
                                                             const char* userName);
TYPEHOSTMAC_EXPORT const char* unloadFontsByFiles(TypehostMacString* fileNames,
                                                  TypehostMacString* userName, uint32_t scope);

/* Status codes: 0 done, 1001 refused, 1002 already registered / not registered,
 * 1003 failure caught, 1004 registered in another scope. */
TYPEHOSTMAC_EXPORT int32_t loadFontByFileToSession(const char* path);
TYPEHOSTMAC_EXPORT int32_t loadFontByFile(TypehostMacString* path, uint32_t scope);
TYPEHOSTMAC_EXPORT int32_t unloadFontByFileFromSession(const char* path);
TYPEHOSTMAC_EXPORT int32_t unloadFontByFile(TypehostMacString* path, uint32_t scope);

/* ---- Font families and machine identity --------------------------------------------------- */

TYPEHOSTMAC_EXPORT const char* getSystemFontFamilies(void);
/* Hardware UUID, or null when the machine has none to report. */
TYPEHOSTMAC_EXPORT const char* getDiskSn(void);

/* ---- Applying a font ---------------------------------------------------------------------- */

TYPEHOSTMAC_EXPORT const char* applyFont(const char* fontNameInfo, const char* appTag);
TYPEHOSTMAC_EXPORT const char* applyFont0(const char* fontName, const char* appTag);
TYPEHOSTMAC_EXPORT TypehostMacString* checkSIPforAppIdentifier(TypehostMacString* bundleIdentifier);
TYPEHOSTMAC_EXPORT TypehostMacString* test(void);

#ifdef __cplusplus
}
#endif

#endif /* TYPEHOSTMAC_H */
