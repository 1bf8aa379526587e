#pragma once
// Relays the platform's pause and quit notifications to the save files, for the whole run.
#include "engine/core/Behaviour.h" // before Scripton.h, which needs it
#include "engine/core/ComponentType.h"
#include "engine/core/Event.h"
#include "vesk/core/Scripton.h"

#include <string>
#include <vector>

namespace Vesk {

class FileDelegate : public Scripton<FileDelegate> {
    ENGINE_COMPONENT(FileDelegate)
public:
    FileDelegate();

    engine::Event<bool> onPause; ///< true when the app goes to the background, false when it comes back
    engine::Event<> onQuit;
    std::vector<std::string> openedFiles; ///< paths of the records opened in this run

    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    template <class V>
    void Fields(V& v) {
        v("openedFiles", openedFiles);
    }
};

} // namespace Vesk
