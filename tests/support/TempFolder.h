// The temporary folder of a test: TMPDIR points at a folder of the test's own
// while a TTmpDirSet lives, and its earlier value (or its absence) comes back
// on every way out, a failed assertion included, so no later test looks for a
// folder that is gone. OpenFilesIn counts what a process holds in a folder.
//
//   const nfe::test::TTmpDirSet tmpdir(dir / "tmp");
//   ...
//   EXPECT_EQ(nfe::test::OpenFilesIn(dir / "tmp"), 0u);
#pragma once

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace nfe::test {

class TTmpDirSet {
public:
    explicit TTmpDirSet(const std::filesystem::path& folder) {
        if (const char* earlier = std::getenv("TMPDIR")) FEarlier = earlier;
        setenv("TMPDIR", folder.c_str(), 1);
    }
    ~TTmpDirSet() {
        if (FEarlier) setenv("TMPDIR", FEarlier->c_str(), 1);
        else unsetenv("TMPDIR");
    }
    TTmpDirSet(const TTmpDirSet&) = delete;
    TTmpDirSet& operator=(const TTmpDirSet&) = delete;

private:
    std::optional<std::string> FEarlier;
};

// How many files of the folder this process holds open; a file without a name
// shows as one in the folder it was made in.
inline std::size_t OpenFilesIn(const std::filesystem::path& folder) {
    const std::string prefix = folder.string() + "/";
    std::size_t count = 0;
    for (const auto& fd : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code ec;
        const std::string target = std::filesystem::read_symlink(fd.path(), ec).string();
        if (!ec && target.rfind(prefix, 0) == 0) ++count;
    }
    return count;
}

}  // namespace nfe::test
