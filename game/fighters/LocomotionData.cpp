/*
 * Reads the action at the current index and steps through the list, wrapping to 0 at the end:
 * three actions give true, true, false.
 */
#include "game/fighters/LocomotionData.h"

const ScheduledAction& LocomotionData::GetAction() const {
    static const ScheduledAction none;
    if (currentIndex < 0 || currentIndex >= static_cast<int>(scheduledActions.size())) return none;
    return scheduledActions[currentIndex];
}

bool LocomotionData::MoveNext() {
    ++currentIndex;
    if (currentIndex >= static_cast<int>(scheduledActions.size())) {
        currentIndex = 0;
        return false;
    }
    return true;
}
