/*
 * Resolves what a command calls a data file to its table entry, and a file id to the context's
 * buffer for that file's records. Names are compared in lower case, so a word added to the table
 * must be lower case to be found.
 */
#include "commands/named_files.h"

#include <cctype>

#include "context/context.h"
#include "data/file_layout.h"

namespace tolva {
namespace {

constexpr NamedFile kNamedFiles[] = {
    {"customers", FileId::CUS, KeyId::CUS_CUSNAMNDX},
    {"receivables", FileId::REC, KeyId::REC_TRANACTNDX},
    {"payments", FileId::PAY, KeyId::PAY_PYACCTNDX},
    {"descriptions", FileId::DES, KeyId::DES_DESCNDX},
    {"formats", FileId::CON, KeyId::CON_CONAM},
};

std::string Lower(std::string s) {
  // The cast matters for code page bytes above 127: std::tolower is undefined for a negative char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

const NamedFile* FindNamedFile(const std::string& name) {
  const std::string wanted = Lower(name);
  for (const NamedFile& f : kNamedFiles)
    if (wanted == f.word || wanted == Lower(LayoutOf(f.id).file_name)) return &f;
  return nullptr;
}

// Written out by hand, so it has to change together with kNamedFiles.
const char* NamedFileWords() { return "customers, receivables, payments, descriptions, formats"; }

void* RecordBuffer(Context& ctx, FileId id) {
  switch (id) {
    case FileId::REC:
      return &ctx.REC;
    case FileId::DES:
      return &ctx.DES;
    case FileId::CUS:
      return &ctx.CUS;
    case FileId::PAY:
      return &ctx.PAY;
    case FileId::CON:
      return &ctx.CON;
    case FileId::PST:  // the history and the journal are none of the files a command names
    case FileId::JNL:
      break;
  }
  return nullptr;
}

}  // namespace tolva
