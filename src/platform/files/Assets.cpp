/*
 * Resolves the assets folder afresh on every call and reads whole files beneath it. A root given
 * to SetRoot wins over the environment variable, and setting an empty one brings the normal search
 * back.
 */
#include "platform/files/Assets.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {
std::string& Override() {
    static std::string root;
    return root;
}
}  // namespace

void Assets::SetRoot(const std::string& root) {
    Override() = root;
}

std::string Assets::Root() {
    if (!Override().empty()) return Override();
    if (const char* env = std::getenv("QUORVEL_ASSETS"); env && *env) return env;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Climbs from the executable's folder: for /a/build/game it tries /a/build/assets/i18n,
        // then /a/assets/i18n, and stops before the filesystem root. Requiring i18n inside keeps
        // an unrelated folder named assets from matching.
        for (auto dir = exe.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
            const auto candidate = dir / "assets" / "i18n";
            if (std::filesystem::is_directory(candidate, ec)) return (dir / "assets").string();
        }
    }
    return QUORVEL_SOURCE_ASSETS;
}

std::string Assets::Path(const std::string& relative) {
    return Root() + "/" + relative;
}

bool Assets::ReadText(const std::string& relative, std::string& out) {
    const std::string path = Path(relative);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;  // a directory opens, then fails to read
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return true;
}
