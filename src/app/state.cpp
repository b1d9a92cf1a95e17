// The one application state.
#include "app/state.h"

namespace velkaro {

AppState& App() {
    static AppState state;
    return state;
}

}  // namespace velkaro
