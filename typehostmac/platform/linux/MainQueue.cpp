#include "platform/MainQueue.h"

#include <glib.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "platform/Log.h"

namespace typehostmac::platform {
namespace {

using Work = std::function<void()>;

gboolean runOnce(gpointer data) {
    // Nothing may unwind through the main loop.
    try {
        (*static_cast<Work*>(data))();
    } catch (const std::exception& exception) {
        NSLog("%@", exception.what());
    } catch (...) {
        NSLog("%@", "unknown exception on the main queue");
    }
    return G_SOURCE_REMOVE;
}

void releaseWork(gpointer data) {
    std::unique_ptr<Work>(static_cast<Work*>(data)).reset();
}

}  // namespace

// The main queue is GLib's default main context, which the host's main loop runs.
void dispatchAfterOnMainQueue(std::chrono::nanoseconds delay, std::function<void()> work) {
    const auto milliseconds =
        std::max<std::int64_t>(std::chrono::ceil<std::chrono::milliseconds>(delay).count(), 0);
    auto owned = std::make_unique<Work>(std::move(work));
    GSource* source = g_timeout_source_new(static_cast<guint>(milliseconds));
    g_source_set_callback(source, &runOnce, owned.release(), &releaseWork);
    g_source_attach(source, nullptr);
    g_source_unref(source);
}

}  // namespace typehostmac::platform
