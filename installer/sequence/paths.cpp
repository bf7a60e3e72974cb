/*
 * Takes names apart as text alone; the disk is not consulted.
 */
#include "paths.h"

namespace inskit {

std::string InstallerDir(const std::string& moduleFileName) {
    std::string dir = moduleFileName.substr(0, moduleFileName.rfind('/') + 1);
    if (!dir.ends_with('/')) dir += '/';
    return dir;
}

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    // "/mnt/disk/" gives "/mnt/disk", and "/ZOK.EXE" gives "/".
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace inskit
