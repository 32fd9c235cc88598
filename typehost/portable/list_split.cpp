/*
 * Cuts the caller's buffer in place, one token per call, and keeps its position in next_.
 */
#include "portable/list_split.h"

namespace typehost {

char* InPlaceTokenizer::Next() {
    if (next_ == nullptr) {
        return nullptr;
    }
    while (*next_ == separator_) {
        ++next_;
    }
    if (*next_ == '\0') {
        next_ = nullptr;
        return nullptr;
    }
    char* token = next_;
    while (*next_ != '\0' && *next_ != separator_) {
        ++next_;
    }
    // Example: "a||b" yields "a", then "b", then nullptr on this and every later call.
    if (*next_ == separator_) {
        *next_ = '\0';
        ++next_;
    } else {
        next_ = nullptr;
    }
    return token;
}

}  // namespace typehost
