/*
 * Turns a key code into the label players read, by using its numeric value as an index into a
 * constant table.
 */
#include "engine/input/KeyBindings.h"

#include <cstddef>

namespace engine {

const char* KeyName(KeyCode key) {
    // Entry n names the key whose value is n, so a key added to KeyCode needs its name at the same
    // position here.
    static const char* const names[] = {
        "",          "Backspace",  "Tab",         "Return",     "Escape",     "Space",
        "Delete",    "Insert",     "Home",        "End",        "Page Up",    "Page Down",
        "Up Arrow",  "Down Arrow", "Right Arrow", "Left Arrow", "Left Shift", "Right Shift",
        "Left Ctrl", "Right Ctrl", "Left Alt",    "Right Alt",  "0",          "1",
        "2",         "3",          "4",           "5",          "6",          "7",
        "8",         "9",          "A",           "B",          "C",          "D",
        "E",         "F",          "G",           "H",          "I",          "J",
        "K",         "L",          "M",           "N",          "O",          "P",
        "Q",         "R",          "S",           "T",          "U",          "V",
        "W",         "X",          "Y",           "Z",          "F1",         "F2",
        "F3",        "F4",         "F5",          "F6",         "F7",         "F8",
        "F9",        "F10",        "F11",         "F12"};
    // Stops the build when a name is missing or extra; two swapped names still compile.
    static_assert(sizeof(names) / sizeof(names[0]) == std::size_t(KeyCode::Count));
    const auto i = std::size_t(key);
    // Count itself and anything above it get the empty string instead of a read past the table.
    return i < std::size_t(KeyCode::Count) ? names[i] : "";
}

} // namespace engine
