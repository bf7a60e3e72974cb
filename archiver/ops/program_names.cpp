/*
 * Compares the last four characters without regard to case, so "run.bat" gets 0777 and "run.sh"
 * 0666.
 */
#include "ops/program_names.h"

#include "ops/wildcard.h"

namespace zok {

unsigned program_mode_for(const std::string& path) {
    std::string upper = upper_cased(path.size() >= 4 ? path.substr(path.size() - 4) : path);
    bool program = upper == ".EXE" || upper == ".COM" || upper == ".BAT";
    return program ? 0777 : 0666;
}

}  // namespace zok
