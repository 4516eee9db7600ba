// The five data files as a command names them: by a plain word
// (`customers` ...) or by the file's name (`CUSTMERS.DAT`, in any case),
// with the key whose order export writes them in. The context's record
// buffer of each is context/context.h's RecordBuffer.
#pragma once

#include <string>

#include "data/record_file.h"

namespace tolva {

struct NamedFile {
  const char* word;  // "customers"
  FileId id;
  KeyId order;       // the file's first key
};

// nullptr when `name` is neither a word nor a file's name.
const NamedFile* FindNamedFile(const std::string& name);

// The words, for a message: "customers, receivables, payments, descriptions, formats".
const char* NamedFileWords();

}  // namespace tolva
