/*
 * Starts a private nginx on a free loopback port as a speed reference and stops it again. The
 * constructor writes a config into a "nginx" subfolder of the work folder, spawns /usr/sbin/nginx
 * on it and polls the port until connections succeed. The destructor ends it with SIGTERM and
 * reaps it. The port is chosen in the member initializer, before the config that names it is
 * written.
 */
#include "nginx_anchor.h"

#include "loopback.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace bench {

namespace {

// Probes by opening and at once dropping a loopback connection; a refused or failed connect is
// expected to surface as std::runtime_error.
bool Accepts(std::uint16_t port) {
    try {
        static_cast<void>(qvplayer::testing::ConnectLoopback(port));
        return true;
    } catch (const std::runtime_error&) {
        return false;
    }
}

}  // namespace

NginxAnchor::NginxAnchor(const std::filesystem::path& workFolder, const std::filesystem::path& root)
    : port_(qvplayer::testing::UnusedLoopbackPort()) {
    // The "temp" folder receives every nginx temp path below, so nginx writes only under the work
    // folder and not to its built-in system paths.
    const auto folder = workFolder / "nginx";
    std::filesystem::create_directories(folder / "temp");
    const auto config = folder / "nginx.conf";
    const std::string temp = (folder / "temp").string();
    // daemon off and master_process off keep the serving process in the foreground as the spawned
    // child itself, so the pid from posix_spawn is the one that SIGTERM and waitpid act on.
    std::ofstream(config) << "daemon off;\nmaster_process off;\nworker_processes 1;\n"
                          << "pid " << (folder / "nginx.pid").string() << ";\n"
                          << "error_log " << (folder / "error.log").string() << ";\n"
                          << "events { worker_connections 1024; }\n"
                          << "http {\n  access_log off;\n  sendfile on;\n  tcp_nopush on;\n"
                          << "  default_type text/html;\n"
                          << "  client_body_temp_path " << temp << ";\n"
                          << "  proxy_temp_path " << temp << ";\n"
                          << "  fastcgi_temp_path " << temp << ";\n"
                          << "  uwsgi_temp_path " << temp << ";\n"
                          << "  scgi_temp_path " << temp << ";\n"
                          << "  server {\n    listen 127.0.0.1:" << port_ << ";\n"
                          << "    root " << root.string() << ";\n  }\n}\n";

    const std::string prefix = folder.string() + "/";
    const std::string configText = config.string();
    const std::string errorLog = (folder / "error.log").string();
    // -p, -e and -c point nginx's prefix, error log and config at the work folder. `args` must
    // outlive posix_spawn because argv holds pointers into its strings.
    std::vector<std::string> args = {"/usr/sbin/nginx", "-p", prefix,    "-e",
                                     errorLog,          "-c", configText};
    std::vector<char*> argv;
    for (auto& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    if (::posix_spawn(&pid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        throw std::runtime_error("cannot start /usr/sbin/nginx (is the nginx package installed?)");
    }
    // Waits at most 500 × 10 ms = 5 s for the listener, then checks once more so a late start is
    // still caught.
    for (int i = 0; i < 500 && !Accepts(port_); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!Accepts(port_)) {
        throw std::runtime_error("nginx did not start; see " + errorLog);
    }
}

// Waiting for the child after SIGTERM reaps it, so nginx has released the port before the work
// folder is removed.
NginxAnchor::~NginxAnchor() {
    if (pid_ > 0) {
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

}  // namespace bench
