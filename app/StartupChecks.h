#pragma once
// Checks of the game's data files before anything runs, so that a broken asset stops the program
// with one message instead of failing frame after frame.
#include <string>

/// True when the configuration assets, animation assets and textures the game loads are readable
/// and well-formed; else false with one message that names the file and the problem.
bool CheckGameAssets(std::string& error);
