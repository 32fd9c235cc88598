// In-place splitting of a writable list text, the way the host expects its buffer to be cut:
// runs of separators are skipped, and the separator that ends a token is overwritten with NUL.
#pragma once

namespace typehost {

// The state lives in the object, so each call (and each thread) splits its own list.
class InPlaceTokenizer {
public:
    InPlaceTokenizer(char* text, char separator) : next_(text), separator_(separator) {}

    // The next non-empty token, NUL-terminated inside the caller's buffer; nullptr at the end.
    char* Next();

private:
    char* next_;
    char separator_;
};

}  // namespace typehost
