// Program start: a white-on-black screen, the five files and the posting
// history opened (a missing one created empty: a folder made before the
// history gets an empty one), then the main menu until the operator leaves it.
#include "context/context.h"
#include "menus/menus.h"

namespace tolva {

int TOLVA(Context& ctx) {
  Screen& s = ctx.screen;
  s.SetDefaultColor(kWhite, kBlack);
  s.BlankScreen();  // also makes the whole screen the last active field area
  s.CancelDefaultColor();
  for (FileId id : kAllFiles) {
    RecordFile& file = ctx.files.file(id);
    file.Open();
    if (ctx.files.ErrorCode() == kErrFileNotFound) file.Create();
  }
  MAIN_MENU(ctx);
  return 0;
}

}  // namespace tolva
