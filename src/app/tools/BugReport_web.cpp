#include "app/tools/BugReport.h"

// A page has neither the data folder's files nor a place to write an archive.
int BugReport::Write(const std::string&, const std::string&, std::ostream&, std::ostream& err) {
    err << "quorvel: bug-report is for the desktop build\n";
    return 2;
}

bool BugReport::IsArchive(const std::string&) {
    return false;
}

std::optional<std::vector<uint8_t>> BugReport::Recording(const std::string&, std::string& error) {
    error = "archives are for the desktop build";
    return std::nullopt;
}
