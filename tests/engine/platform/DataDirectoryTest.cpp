/*
 * Checks how ResolveDataDirectory turns an override, or an empty string, into a folder path, and
 * how it reports failure: an empty result with the reason in the error string.
 */
#include "engine/platform/DataDirectory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

using namespace engine;
namespace fs = std::filesystem;

TEST(DataDirectory, AnOverrideIsCreatedAndEndsWithASlash) {
    const fs::path base = fs::temp_directory_path() / ("brawl-datadir-test-" + std::to_string(::getpid()));
    // Clears leftovers under the same process id, so that both missing levels have to be created
    // and the emptiness check below means something.
    fs::remove_all(base);
    std::string err;
    const std::string dir = ResolveDataDirectory((base / "a" / "b").string(), &err);
    ASSERT_FALSE(dir.empty()) << err;
    EXPECT_EQ(dir, (base / "a" / "b").string() + "/");
    EXPECT_TRUE(fs::is_directory(dir));
    EXPECT_TRUE(fs::is_empty(dir)); // the write probe leaves nothing behind
    fs::remove_all(base);
}

TEST(DataDirectory, AFileInTheWayIsAClearError) {
    const fs::path file = fs::temp_directory_path() / ("brawl-datadir-file-" + std::to_string(::getpid()));
    std::ofstream(file.string()) << "x";
    std::string err;
    // A plain file cannot serve as the folder, so the result is empty and the message names the
    // path.
    EXPECT_EQ(ResolveDataDirectory(file.string(), &err), "");
    EXPECT_NE(err.find(file.string()), std::string::npos) << err;
    EXPECT_NE(err.find("cannot be created"), std::string::npos) << err;
    fs::remove(file);
}

TEST(DataDirectory, WithoutAnOverrideUsesThePerUserPath) {
    std::string err;
    const std::string dir = ResolveDataDirectory("", &err);
    ASSERT_FALSE(dir.empty()) << err;
    EXPECT_NE(dir.find("brawl"), std::string::npos);
}
