// Machine: parsing the hardware overview, and running commands as real child processes.
#include "Common/Machine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cerrno>

namespace typehostmac {
namespace {

TEST(Machine, ParsesTheHardwareOverview) {
    struct Case {
        const char* name;
        const char* output;
        Machine::HardwareInfo expected;
    };
    const Case cases[] = {
        {"profilerLayout",
         "Hardware:\n\n    Hardware Overview:\n\n      Model Name: MacBook Pro\n"
         "      Hardware UUID: 12345678-ABCD-EF01-2345-6789ABCDEF01\n\n",
         {{"Hardware", ""},
          {"Hardware Overview", ""},
          {"Model Name", "MacBook Pro"},
          {"Hardware UUID", "12345678-ABCD-EF01-2345-6789ABCDEF01"}}},
        {"valueCutAtSecondColon", "Boot Time: 10:42:07\n", {{"Boot Time", "10"}}},
        {"tabsAndSpacesTrimmed",
         "\t  Serial Number (system):\t C02  \t\n",
         {{"Serial Number (system)", "C02"}}},
        {"keyKeepsInnerSpaceBeforeColon", "Memory : 16 GB\n", {{"Memory ", "16 GB"}}},
        {"laterKeyReplacesEarlier", "A: 1\nA: 2\n", {{"A", "2"}}},
        {"linesWithoutColonSkipped", "no colon here\n   \n\n", {}},
        {"lastLineWithoutNewline", "Hardware UUID: X", {{"Hardware UUID", "X"}}},
        {"emptyKey", ": value\n", {{"", "value"}}},
        {"empty", "", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Machine::parseHardwareInfo(c.output), c.expected) << c.name;
    }
}

TEST(Machine, RunCommandCapturesStandardOutputOfAChild) {
    EXPECT_EQ(Machine::runCommand("/bin/echo", {"Hardware UUID:", "A-B"}), "Hardware UUID: A-B\n");
    EXPECT_EQ(Machine::runCommand("/bin/sh", {"-c", "printf 'x'; printf 'ignored' >&2"}), "x");
    // Output that is not UTF-8 is no text at all.
    EXPECT_EQ(Machine::runCommand("/usr/bin/printf", {"\\377"}), std::nullopt);
    // A program that cannot be started gives nothing, and no failure escapes.
    EXPECT_EQ(Machine::runCommand("/nonexistent/system_profiler", {"SPHardwareDataType"}),
              std::nullopt);
    // Every child has been reaped: none is left behind as a zombie.
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

}  // namespace
}  // namespace typehostmac
