/*
 * Turns the folder lock's answers into boxes for the operator: a claim is tried, and a holder met
 * is named, then waited for or reported. Read locks are let go before a wait, since the holder's
 * commit could otherwise wait on this program while it waits on the holder.
 */
#include "context/folder_claims.h"

#include <string>

#include "context/context.h"

namespace tolva {
namespace {

using State = FolderLockResult::State;

std::string HolderText(const FolderLockResult& r) {
  // Pid 412 doing "posting payments" gives "Process 412 is posting payments"; no pid and no text
  // give "Another program is running alone".
  const std::string who = r.holder_pid > 0 ? "Process " + std::to_string(r.holder_pid)
                                           : std::string("Another program");
  return who + " is " + (r.holder_doing.empty() ? "running alone" : r.holder_doing);
}

}  // namespace

bool ClaimForSave(Context& ctx, bool* again) {
  FolderLock* lock = ctx.platform.folder_lock;
  if (lock == nullptr) return true;
  const char* dir = ctx.platform.folder;
  FolderLockResult r = lock->AcquireShared(dir);
  if (r.state == State::kHeldElsewhere) {
    // The run waited for may need to commit past this program's readers.
    ctx.files.LetGo();
    const FolderLockResult first = r;
    ctx.screen.WaitingBox(HolderText(first), [&] {
      r = lock->AcquireShared(dir, ctx.platform.save_wait_ms);
      return r.state != State::kHeldElsewhere;
    });
    // again is set only on this path, so it means nothing after a true return.
    if (r.state == State::kHeldElsewhere) {
      // The last try may name no pid, so the first refusal is the fallback; with neither, the
      // parentheses are left out.
      const FolderLockResult& shown = r.holder_pid > 0 ? r : first;
      const std::string process =
          shown.holder_pid > 0 ? " (process " + std::to_string(shown.holder_pid) + ")" : "";
      *again = ctx.screen.SaveStop("The save was not made" + process);
      return false;
    }
  }
  return true;
}

void EndSaveClaim(Context& ctx) {
  if (FolderLock* lock = ctx.platform.folder_lock) lock->Release(ctx.platform.folder);
}

bool ClaimForRun(Context& ctx, std::string_view doing) {
  FolderLock* lock = ctx.platform.folder_lock;
  if (lock == nullptr) return true;
  // The claim waits for the saves under way, whose commits must get past
  // this program's readers.
  ctx.files.LetGo();
  FolderLockResult r = lock->Acquire(ctx.platform.folder, doing);
  // Only kHeldElsewhere refuses the run; every other state lets it start.
  if (r.state != State::kHeldElsewhere) return true;
  ctx.screen.Stop(HolderText(r));
  return false;
}

void ClaimAlone(Context& ctx, std::string_view doing) {
  FolderLock* lock = ctx.platform.folder_lock;
  if (lock == nullptr) return;
  ctx.files.LetGo();  // as for ClaimForRun
  FolderLockResult r = lock->Acquire(ctx.platform.folder, doing);
  // Each try overwrites r, so the next box names whoever holds the folder by then.
  while (r.state == State::kHeldElsewhere)
    ctx.screen.WaitingBox(HolderText(r), [&] {
      r = lock->Acquire(ctx.platform.folder, doing, ctx.platform.save_wait_ms);
      return r.state != State::kHeldElsewhere;
    });
}

void EndRunClaim(Context& ctx) { EndSaveClaim(ctx); }

void SayDoing(Context& ctx, std::string_view doing) {
  if (FolderLock* lock = ctx.platform.folder_lock) lock->SetDoing(ctx.platform.folder, doing);
}

}  // namespace tolva
