// The preview editor's pictures (tool bar, delivery column, brush shapes), decoded into the
// program's picture cache before the first capture: the first editor then opens as quickly as
// every later one.
#pragma once

namespace velkaro {

// Decodes every picture the editor shows at `dpi` into the current picture cache (nothing
// without one).
void PrepareEditorPictures(int dpi);

}  // namespace velkaro
