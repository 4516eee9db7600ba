// Placeholder so that the rest of the program links while the record files
// are being built: every file reads as empty and writes are refused.
// Replaced by the real record files.
#include "data/record_file.h"

namespace tolva {

struct RecordFile::Impl {
  FileId id;
};
struct DataStore::Impl {
  // Indexed by the number behind FileId, so slot 2 is CUS; the constructor, the named accessors
  // and file() all rely on that order.
  std::unique_ptr<RecordFile> files[5];
  // Nothing here assigns it again, so ErrorCode() gives 0 and ErrorText() the empty text after
  // every call.
  int code = 0;
};

RecordFile::RecordFile(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defaulted here rather than in the header because unique_ptr can delete an Impl only where its
// type is complete.
RecordFile::~RecordFile() = default;
FileId RecordFile::id() const { return impl_->id; }
const char* RecordFile::name() const { return "STUB.DAT"; }
void RecordFile::Open() {}
void RecordFile::Create() {}
void RecordFile::Clear() {}
void RecordFile::Get(int32_t) {}
void RecordFile::GetByKey(KeyId) {}
// Number 0 means no current record, so a loop that reads until Pointer() is 0 ends after its first
// read.
int32_t RecordFile::Pointer() const { return 0; }
int32_t RecordFile::Records(KeyId) { return 0; }
void RecordFile::Add() {}
void RecordFile::Put() {}
void RecordFile::Delete() {}
void RecordFile::SetOrder(KeyId) {}
void RecordFile::SetOrderPosition(KeyId) {}
void RecordFile::SetRecordOrder() {}
void RecordFile::Next() {}
void RecordFile::Previous() {}
void RecordFile::Skip(int) {}
bool RecordFile::Eof() const { return true; }
bool RecordFile::Bof() const { return true; }
void RecordFile::Buffer(double) {}
void RecordFile::EndBuffer() {}

DataStore::DataStore(std::string, RecRecord*, DesRecord*, CusRecord*, PayRecord*, ConRecord*,
                     FatalHook)
    : impl_(std::make_unique<Impl>()) {
  for (int i = 0; i < 5; ++i) {
    auto fi = std::make_unique<RecordFile::Impl>();
    fi->id = static_cast<FileId>(i);
    // The constructor is private, so make_unique could not call it; DataStore reaches it as a
    // friend, and reset() takes ownership at once.
    impl_->files[i].reset(new RecordFile(std::move(fi)));
  }
}
DataStore::~DataStore() = default;
RecordFile& DataStore::REC() { return *impl_->files[0]; }
RecordFile& DataStore::DES() { return *impl_->files[1]; }
RecordFile& DataStore::CUS() { return *impl_->files[2]; }
RecordFile& DataStore::PAY() { return *impl_->files[3]; }
RecordFile& DataStore::CON() { return *impl_->files[4]; }
RecordFile& DataStore::file(FileId id) { return *impl_->files[static_cast<int>(id)]; }
int DataStore::ErrorCode() const { return impl_->code; }
std::string DataStore::ErrorText() const { return TextOfCode(impl_->code); }
void DataStore::BeginUnit() {}
void DataStore::CommitUnit() {}
void DataStore::RollbackUnit() {}
// Every code but 0 shares one text.
std::string DataStore::TextOfCode(int code) { return code ? "UNKNOWN ERROR" : ""; }

}  // namespace tolva
