/*
 * Lists the commands the program knows as constant data: each row pairs the word typed and a
 * one-line description with the Declare function that sets up the command's arguments and returns
 * what runs it. CommandTable lends the whole list out as a span, so a new command needs one row
 * here beside its Declare function.
 */
#include "commands/command.h"

namespace tolva {
namespace {

constexpr CommandEntry kCommands[] = {
    {"print", "print one of the menus' printouts, unattended", DeclarePrint},
    {"aging", "print the receivables by age, or write them as CSV", DeclareAging},
    {"export", "write a data file as CSV or JSON lines, or the open items as a journal",
     DeclareExport},
    {"history", "what each posted payment paid, item by item, and the credit it left",
     DeclareHistory},
    {"undo-posting", "take back the last posting run, or say what that would do",
     DeclareUndoPosting},
    {"import", "add records to a data file from CSV, all checked first, all or none",
     DeclareImport},
    {"journal", "every change made to the data files: when, who, what", DeclareJournal},
    {"account", "one customer's whole story, with a running balance", DeclareAccount},
    {"check", "check the data files are sound; --repair mends what it can", DeclareCheck},
    {"backup", "copy the data files at one instant into a new folder, and check the copy",
     DeclareBackup},
    {"who", "the consoles and commands working in the data folder now", DeclareWho},
    {"copy-to", "copy the data folder's files exactly into an empty PostgreSQL database",
     DeclareCopyTo},
    {"copy-from", "copy a PostgreSQL database's files exactly into a new folder",
     DeclareCopyFrom},
};

}  // namespace

// The span points into an array that lives as long as the program, so callers may keep it.
std::span<const CommandEntry> CommandTable() { return kCommands; }

}  // namespace tolva
