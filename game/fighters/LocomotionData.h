#pragma once
// A sequence of idle actions played in order. The records belong to the game's configuration and
// are shared by every character that plays them, so their position in the sequence is shared too.
#include "game/fighters/ScheduledAction.h"

#include <vector>

class LocomotionData {
public:
    int currentIndex = 0;
    std::vector<ScheduledAction> scheduledActions;

    /// The action at currentIndex. A sequence without actions (a configuration error) yields an
    /// action of value 0 and no duration instead of reading past the list.
    const ScheduledAction& GetAction() const;
    /// Steps to the next action; false, with currentIndex back at 0, when the sequence is over.
    bool MoveNext();
    void Reset() { currentIndex = 0; }

    template <class V>
    void Fields(V& v) {
        v("currentIndex", currentIndex);
        v("scheduledActions", scheduledActions);
    }
};
