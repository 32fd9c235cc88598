// Stands in for another vendor's application: it only has to run until the test stops it.
// It dies with the test that started it (pid in argv[1]), even when that test crashes.
#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (argc > 1 && ::getppid() != static_cast<pid_t>(std::stol(argv[1]))) {
        return 0;  // the test ended before we could watch it
    }
    for (;;) {
        ::pause();
    }
}
