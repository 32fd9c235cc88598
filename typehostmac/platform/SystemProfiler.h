// The system profiler's hardware overview, or the same text built from Linux sources.
#pragma once

#include <string>

namespace typehostmac::platform {

inline constexpr const char* kSystemProfilerPath = "/usr/sbin/system_profiler";
inline constexpr const char* kHardwareDataType = "SPHardwareDataType";

// True when the profiler program exists and may be run.
bool systemProfilerAvailable();

// Hardware overview in the profiler's layout, with the "Hardware UUID" taken from
// /sys/class/dmi/id/product_uuid or /etc/machine-id; without a UUID line when neither is readable.
std::string hardwareOverviewFromMachine();

}  // namespace typehostmac::platform
