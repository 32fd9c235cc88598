// This process's view of fontconfig, shared by registration and listing.
// Every use of fontconfig by the library goes through a locked `FontDatabase::Access`, which
// keeps the process-scope fonts in the configuration and reloads it after scope folders change.
#pragma once

#include <fontconfig/fontconfig.h>

#include <mutex>
#include <set>
#include <string>

namespace typehostmac::platform::detail {

class FontDatabase {
public:
    class Access {
    public:
        explicit Access(FontDatabase& database) : database_(database), lock_(database.mutex_) {}

        // The current configuration, reloaded first when it is out of date.
        FcConfig* configuration();

        [[nodiscard]] bool hasProcessFont(const std::string& path) const;
        bool addProcessFont(const std::string& path);
        void removeProcessFont(const std::string& path);
        // A scope folder changed: reload before the next use.
        void markFoldersChanged() { database_.foldersChanged_ = true; }

    private:
        FontDatabase& database_;
        std::scoped_lock<std::mutex> lock_;
    };

    static FontDatabase& shared();

private:
    FontDatabase() = default;
    void reload();

    std::mutex mutex_;
    std::set<std::string> processFonts_;  // registrations of this process, by path
    bool foldersChanged_ = false;
};

}  // namespace typehostmac::platform::detail
