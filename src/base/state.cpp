// The one application state.
#include "base/state.h"

namespace velkaro {

AppState& App() {
    static AppState state;
    return state;
}

}  // namespace velkaro
