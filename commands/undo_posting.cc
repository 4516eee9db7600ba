// tolva undo-posting: takes back the last posting run (accounts/
// posting_undo.h), one line per record put back, set back or removed and
// a summary; --dry-run says the same and writes nothing. A refusal names
// each record the run left that has changed since, field by field.
//
// The run writes the files, so it claims the folder as the console does;
// a dry run only reads and claims nothing.
#include <CLI/CLI.hpp>
#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>

#include "accounts/posting_undo.h"
#include "base/money.h"
#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/failure.h"
#include "commands/field_text.h"
#include "commands/writing_claim.h"
#include "context/context.h"
#include "data/journal.h"
#include "data/posting_history.h"

namespace tolva {
namespace {

// Takes back the last posting run that is not yet undone, or refuses and says why.
// DeclareUndoPosting binds the options to a shared UndoOptions, and the function it returns calls
// Undo. Undo claims the folder, opens it, looks up the last run and gets an UndoPlan; a blocked
// plan goes to RefusePlan, any other is carried out and then printed through ActionLine and
// Summary. A dry run takes the same path without the claim, the journal and the writing, so both
// kinds of run word their report from a plan made the same way.
struct UndoOptions {
  // 0 means that --run was not given, and Undo then takes the last run whatever its number. The
  // option refuses anything below 1, so a typed number can't be mistaken for it.
  int32_t run = 0;
  bool dry_run = false;
};

// The texts of a record, blank ones left out, one space between.
std::string Joined(std::initializer_list<std::string> texts) {
  std::string out;
  // The space depends on what is in out already, not on the position, so a blank first or middle
  // text leaves no stray space: "C0001", "" and "INV-1" give "C0001 INV-1".
  for (const std::string& t : texts)
    if (!t.empty()) out += (out.empty() ? "" : " ") + t;
  return out;
}

std::string ItemText(const RecRecord& r) {
  return Joined({PlainText(r.CUSNO.view()), IsoDate(r.DATE), PlainText(r.REF.view()),
                 PlainText(r.DESC.view()), Cents::Round(r.AMOUNT).text()});
}

std::string PaymentText(const PayRecord& p) {
  return Joined({PlainText(p.CUSNO.view()), IsoDate(p.DATE), PlainText(p.DESC.view()),
                 Cents::Round(p.PMTAMT).text()});
}

// "AMOUNT is 40.00, the run left 43.25; REF is ..." for every field of the
// item that differs.
std::string Differences(const RecRecord& now, const RecRecord& left) {
  struct Field {
    const char* name;
    std::string (*text)(const RecRecord&);
  };
  // The order here is the order in the message: an item whose AMOUNT and REF both changed is
  // reported with REF first. The lambdas capture nothing, so they convert to the plain function
  // pointer in Field.
  static constexpr Field kFields[] = {
      {"DATE", [](const RecRecord& r) { return IsoDate(r.DATE); }},
      {"ACCT", [](const RecRecord& r) { return PlainText(r.ACCT.view()); }},
      {"CUSNO", [](const RecRecord& r) { return PlainText(r.CUSNO.view()); }},
      {"REF", [](const RecRecord& r) { return PlainText(r.REF.view()); }},
      {"DESC", [](const RecRecord& r) { return PlainText(r.DESC.view()); }},
      {"AMOUNT", [](const RecRecord& r) { return Cents::Round(r.AMOUNT).text(); }},
  };
  std::string out;
  for (const Field& f : kFields) {
    // Compared as printed, not as stored, so a message can't show the same text on both sides of
    // "the run left".
    const std::string a = f.text(now), b = f.text(left);
    if (a == b) continue;
    out += (out.empty() ? "" : "; ") + std::string(f.name) + " is \"" + a + "\", the run left \"" +
           b + "\"";
  }
  // Equal as text, different on file (blanks a text drops, a fraction of
  // a cent): the record was written since all the same.
  return out.empty() ? "rewritten since the run" : out;
}

std::string ActionLine(const UndoAction& a, bool dry) {
  const std::string file = a.file == FileId::REC ? "RECVABLE.DAT" : "PAYMNTS.DAT";
  const std::string where = file + " record " + std::to_string(a.recno);
  switch (a.kind) {
    case UndoAction::Kind::kPutBack: {
      std::string line = (dry ? "would put back " : "put back ") + where;
      // The record could not have its old number again. Record 1 with new_recno 3 reads "record 1
      // as record 3 (record 1 is a record added since)"; a new_recno of 0 names no number and
      // reads "at a new number".
      if (a.new_recno != a.recno) {
        line += a.new_recno == 0 ? " at a new number" : " as record " + std::to_string(a.new_recno);
        line += " (record " + std::to_string(a.recno) + " is a record added since)";
      }
      return line + ": " + (a.file == FileId::REC ? ItemText(a.item) : PaymentText(a.pay));
    }
    case UndoAction::Kind::kSetBack:
      // The amount after "from" is what the run left, and ItemText shows the item as it is
      // restored: from 43.25, then 143.32 at the end of the line.
      return (dry ? "would set back " : "set back ") + where + " from " +
             Cents::Round(a.left.AMOUNT).text() + ": " + ItemText(a.item);
    case UndoAction::Kind::kRemove:
      return (dry ? "would remove " : "removed ") + where +
             ", the credit the run added: " + ItemText(a.left);
  }
  return "";
}

std::string Summary(const UndoPlan& plan, bool dry) {
  int payments = 0, items = 0, set_back = 0, removed = 0;
  for (const UndoAction& a : plan.actions) {
    // The conditional picks the counter itself, not a copy of its value, so the increment lands in
    // payments or items.
    if (a.kind == UndoAction::Kind::kPutBack) ++(a.file == FileId::PAY ? payments : items);
    if (a.kind == UndoAction::Kind::kSetBack) ++set_back;
    if (a.kind == UndoAction::Kind::kRemove) ++removed;
  }
  auto count = [](int n, const char* what) {
    return std::to_string(n) + " " + what + (n == 1 ? "" : "s");
  };
  const std::string what = count(payments, "payment") + " and " + count(items, "item") +
                           " put back, " + count(set_back, "item") + " set back, " +
                           count(removed, "credit") + " removed";
  const std::string run = "run " + std::to_string(plan.run.RUN);
  return dry ? "dry run: " + run + " would be undone: " + what + "; nothing was written"
             : run + " undone: " + what;
}

// Everything that stops the plan, said on stderr; the exit status.
int RefusePlan(const UndoPlan& plan) {
  const std::string cannot = "cannot undo run " + std::to_string(plan.run.RUN);
  // The three groups are checked independently, so one refusal can print several of them, each
  // under its own heading.
  if (!plan.damaged.empty()) {
    Complain() << cannot << ": its history in POSTINGS.DAT cannot be used as it stands:\n";
    for (const std::string& d : plan.damaged) std::cerr << "  " << d << "\n";
  }
  if (!plan.conflicts.empty()) {
    Complain() << cannot << ": records it left have been changed or deleted since:\n";
    for (const UndoConflict& c : plan.conflicts) {
      std::cerr << "  RECVABLE.DAT record " << c.recno << ": "
                << (c.deleted ? "deleted since the run, which left it as " + ItemText(c.left)
                              : Differences(c.now, c.left))
                << "\n";
    }
  }
  // Lets the heading be printed once, and only when some action has an equal record on file; an
  // equal_at of 0 means there is none.
  bool told = false;
  for (const UndoAction& a : plan.actions) {
    if (a.equal_at == 0) continue;
    if (!told)
      Complain() << cannot
                 << ": records it would put back are on file already (were the data "
                    "files restored from a copy made before the run?):\n";
    told = true;
    const bool item = a.file == FileId::REC;
    std::cerr << "  " << (item ? "RECVABLE.DAT" : "PAYMNTS.DAT") << " record " << a.recno
              << ", " << (item ? ItemText(a.item) : PaymentText(a.pay)) << ": on file as record "
              << a.equal_at << "\n";
  }
  // Undo comes here before it opens the journal or calls CarryOutUndo, which is what makes this
  // last line true.
  return Fail("nothing was changed");
}

int Undo(const UndoOptions& o) {
  // Claimed before the files are opened, so that the plan is made and carried out under the same
  // claim. A refused claim's own status becomes the exit status.
  if (!o.dry_run)
    if (int refused = ClaimFolderForWriting("undoing a posting", EmptyFolder::kRefuse)) return refused;
  std::unique_ptr<DataFolder> folder = DataFolder::Open(nullptr);
  if (!folder) return kExitFailed;
  Context& ctx = folder->ctx();

  const int32_t last = LastRunNotUndone(ctx);
  if (last == 0) return Fail("nothing to undo: no posting run in the history that is not undone");
  if (o.run != 0 && o.run != last) {
    HistoryRunRecord named;
    const std::string n = std::to_string(o.run), m = std::to_string(last);
    // named is read only after GetRun has found the run. With run 2 undone and run 1 left, --run 2
    // gives "it was undone already" and --run 7 gives "there is no run 7".
    const std::string why = !ctx.files.History().GetRun(o.run, &named) ? "there is no run " + n
                            : named.UNDONE == "Y"                      ? "it was undone already"
                                                                       : "it is not the last run";
    return Fail("cannot undo run " + n + ": " + why + "; the last run not undone is " + m +
                " (only the last run can be undone; undo it first to go one further back)");
  }

  UndoPlan plan = PlanUndo(ctx, last);
  // Ahead of the dry-run tests, so a dry run is refused with the same words and status as a real
  // one.
  if (plan.Blocked()) return RefusePlan(plan);
  if (!o.dry_run && !folder->OpenJournal(true)) return kExitFailed;
  // A named object, so that it lives until Undo returns and covers CarryOutUndo; an unnamed one
  // would be gone at the end of this statement.
  const JournalSource source(ctx.files, JournalKind::kUndo, "undo-posting");
  if (!o.dry_run && !CarryOutUndo(ctx, plan))
    return Fail("cannot undo run " + std::to_string(last) +
                ": the files changed while it was being undone; nothing was changed");
  // Printed only once CarryOutUndo has succeeded, so a failed undo leaves standard output empty.
  for (const UndoAction& a : plan.actions) std::cout << ActionLine(a, o.dry_run) << "\n";
  std::cout << Summary(plan, o.dry_run) << "\n";
  return kExitOk;
}

}  // namespace

CommandRun DeclareUndoPosting(CLI::App& command) {
  // Shared, because the --run callback, the --dry-run flag and the returned function use these
  // options after this function has returned.
  auto o = std::make_shared<UndoOptions>();
  command
      .add_option_function<std::string>(
          "--run",
          [o](const std::string& text) {
            // Read here, so that a wrong number is said in plain words.
            const bool digits = !text.empty() && text.size() <= 9 &&
                                text.find_first_not_of("0123456789") == std::string::npos;
            // At most nine digits get here, so the largest value is 999999999 and stoi can't
            // overflow. Any other text becomes 0 and is refused by the same test as a typed 0.
            o->run = digits ? std::stoi(text) : 0;
            if (o->run < 1)
              throw CLI::ValidationError("--run", "a run number from 1 to 999999999, not \"" +
                                                      Echoed(text) + "\"");
          },
          "the run to undo: it must be the last run not undone")
      ->type_name("RUN");
  command.add_flag("--dry-run", o->dry_run, "say what would be done and write nothing");
  return [o] { return Undo(*o); };
}

}  // namespace tolva
