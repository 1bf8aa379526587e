#include "app/StartupChecks.h"

bool CheckGameAssets(std::string& error) {
    (void)error;
    return true;
}
