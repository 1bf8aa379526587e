/*
 * Gives a test its own directory on disk for as long as the object lives, and a way to put files
 * into it.
 */
#pragma once
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace testing_support {

/// A fresh directory under the system temp folder, removed at the end of the test.
class TempDir {
public:
    TempDir() {
        // Two random numbers in the name keep test programs running side by side apart.
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("brawl-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        // With an error code, a failed removal is ignored instead of throwing out of the
        // destructor, which would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::string str() const { return path_.string(); }
    void Write(const std::string& relative, const std::string& text) const {
        auto p = path_ / relative;
        // Lets relative name subfolders that do not exist yet.
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

} // namespace testing_support
