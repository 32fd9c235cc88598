// Stands in for another vendor's application: it only has to run until the test stops it.
#include <unistd.h>

int main() {
    for (;;) {
        ::pause();
    }
}
