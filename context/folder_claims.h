// The folder's claims as procedures take them: a save waits for a run that
// must run alone, with the stop box saying what it waits for; a run that
// must run alone (a posting run) is refused while another holds the
// folder. Without claims (a program alone, as in most tests) every claim
// is granted at once.
#pragma once

#include <string_view>

namespace tolva {

struct Context;

// The claim of one save. Waits (the box showing who holds the folder) up
// to the save wait; false when the folder stayed held, after the stop box
// said the save was not made and the operator chose: `*again` true to try
// again (Enter), false to leave the form (Esc). True: held until EndSaveClaim.
bool ClaimForSave(Context& ctx, bool* again);
void EndSaveClaim(Context& ctx);

// The claim of a run that must run alone, doing `doing` ("posting
// payments"). False when another holds the folder: the stop box has said
// who, and the run is not to start.
bool ClaimForRun(Context& ctx, std::string_view doing);
void EndRunClaim(Context& ctx);

// The same claim where the run cannot be left out (the first start, which
// makes the files): waits for the holder, the box saying whom, as long as
// it takes.
void ClaimAlone(Context& ctx, std::string_view doing);

// What this program is doing now, for `tolva who`.
void SayDoing(Context& ctx, std::string_view doing);

}  // namespace tolva
