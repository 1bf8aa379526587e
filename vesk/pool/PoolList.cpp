/*
 * Turns a PoolList value into the text that Pool looks up.
 */
#include "vesk/pool/PoolList.h"

namespace Vesk {

std::string ToString(PoolList key) {
    switch (key) {
    case PoolList::Evolve:
        return "Evolve";
    }
    return {};
}

} // namespace Vesk
