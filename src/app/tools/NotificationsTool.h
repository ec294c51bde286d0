#pragma once
// `quorvel notifications DIR`: lists the local notifications a data folder holds (channels, then the
// scheduled and the shown ones, soonest first) without changing anything.

#include <iosfwd>
#include <string>

class NotificationsTool {
public:
    // Exit statuses: 0 listed (also when nothing was ever scheduled), 1 the folder is missing or the
    // notifications file is damaged (the reason goes to `err` as one line).
    static int List(const std::string& dataDir, std::ostream& out, std::ostream& err);
};
