#pragma once
// Helpers of the save-file tests: a fresh directory per test and fixed cipher settings.
#include "vesk/file/CipherSettings.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace savetest {

/// A fresh temporary directory, removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "brawl-save-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

/// Settings of the test files (not the game's): 20 three-byte characters, 17 and 16 ASCII characters.
inline Vesk::CipherSettings TestCipher() {
    return {"\xe4\xb8\x80\xe4\xb8\xa5\xe4\xb9\x8a\xe4\xb9\xaf\xe4\xba\x94\xe4\xba\xb9\xe4\xbb\x9e\xe4\xbc\x83"
            "\xe4\xbc\xa8\xe4\xbd\x8d\xe4\xbd\xb2\xe4\xbe\x97\xe4\xbe\xbc\xe4\xbf\xa1\xe5\x80\x86\xe5\x80\xab"
            "\xe5\x81\x90\xe5\x81\xb5\xe5\x82\x9a\xe5\x82\xbf",
            "Salt!Key#Example.", "iv-key:lower&sym"};
}

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& path) {
    return std::filesystem::exists(path);
}

} // namespace savetest
