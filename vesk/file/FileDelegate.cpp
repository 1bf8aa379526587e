#include "vesk/file/FileDelegate.h"

#include "engine/core/Reflection.h"

namespace Vesk {

ENGINE_DEFINE_COMPONENT(FileDelegate)

FileDelegate::FileDelegate() {
    // Both events start with an empty handler, so raising them never finds them empty.
    onPause.Add([](bool) {});
    onQuit.Add([] {});
}

void FileDelegate::OnApplicationPause(bool paused) {
    onPause.Invoke(paused);
}

void FileDelegate::OnApplicationQuit() {
    onQuit.Invoke();
}

} // namespace Vesk
