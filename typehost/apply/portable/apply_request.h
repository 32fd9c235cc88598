// The apply request: a compact JSON object of string members that the host sends, read by
// cutting it at double quotes rather than by a JSON parser (hosts rely on exactly this reading).
#pragma once

#include <string>

namespace typehost {

// The four values taken from a request, as UTF-8 bytes; a key that does not occur leaves "".
struct ApplyRequest {
    std::string fontFamily;
    std::string fontSubfamily;
    std::string postScriptName;
    std::string appTag;
};

// Reads the request in place: the quote ending each token is overwritten with NUL, as the host
// expects of its writable buffer. A null request reads as an empty one.
//
// Tokens are the non-empty runs between double quotes. A token ":" is skipped; any other token
// first becomes the value of the key whose flag is pending, then, if it equals a key name, sets
// that key's flag. So `"fontFamily":"F"` gives F, a blank after the colon makes ": " the value,
// and a value spelled like a key also arms that key.
ApplyRequest ReadApplyRequest(char* request);

}  // namespace typehost
