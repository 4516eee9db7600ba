// Program start: a white-on-black screen, the five files and the posting
// history opened (a missing one created empty: a folder made before the
// history gets an empty one), then the main menu until the operator leaves it.
#include "context/context.h"
#include "context/folder_claims.h"
#include "menus/menus.h"

namespace tolva {

int TOLVA(Context& ctx) {
  Screen& s = ctx.screen;
  s.SetDefaultColor(kWhite, kBlack);
  s.BlankScreen();  // also makes the whole screen the last active field area
  s.CancelDefaultColor();
  // A missing file is made by one program alone: another starting at the
  // same moment waits, then finds it made.
  bool alone = false;
  for (FileId id : kAllFiles) {
    RecordFile& file = ctx.files.file(id);
    file.Open();
    if (ctx.files.ErrorCode() != kErrFileNotFound) continue;
    if (!alone) {
      ClaimAlone(ctx, "making the files");
      alone = true;
      file.Open();
    }
    if (ctx.files.ErrorCode() == kErrFileNotFound) file.Create();
  }
  if (alone) {
    EndRunClaim(ctx);
    SayDoing(ctx, "menus and tables");
  }
  MAIN_MENU(ctx);
  return 0;
}

}  // namespace tolva
