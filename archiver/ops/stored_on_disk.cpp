/*
 * Resolves the directories of a stored name from left to right, looking each one up below the path
 * already found for its parents.
 */
#include "ops/stored_on_disk.h"

#include "ops/wildcard.h"
#include "system/files.h"

namespace zok {
namespace {

bool same_but_case(const std::string& wanted, const std::string& name, bool) {
    return upper_cased(name) == upper_cased(wanted);
}

}  // namespace

std::string disk_path_of(const std::string& base, std::string_view stored, bool ignore_case) {
    std::string path = base;
    std::size_t start = 0;
    for (std::size_t slash = stored.find('/'); slash != std::string_view::npos; slash = stored.find('/', start)) {
        std::string directory(stored.substr(start, slash - start));
        start = slash + 1;
        // The stored spelling wins when it exists. An empty part, as before a leading slash, is
        // not searched for.
        if (ignore_case && !directory.empty() && !stat_entry(path + directory)) {
            for (const DirEntry& e : find_entries(path + directory, same_but_case, true)) {
                // If no directory matches, the stored spelling stays in the path.
                if ((e.attribute & attr::directory) == 0) continue;
                directory = e.name;
                break;
            }
        }
        path += directory + '/';
    }
    return path + std::string(stored.substr(start));
}

}  // namespace zok
