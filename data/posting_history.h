// POSTINGS.DAT, the posting history: one RUNS record per posting run that
// posted anything and one APPLIED record per step of it (records.h). The
// posting run writes both inside its own unit, so the history always says
// exactly what the other files went through; taking a run back marks it
// undone and leaves its records in place.
//
// The file is opened and created like the other five (DataStore::HistoryFile()).
// While it is closed (a command in a folder made before the history
// existed) it reads as empty; writing to it then opens it first, and a
// missing or refused file is fatal, as an add to any closed file is.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/record_file.h"

namespace tolva {

class PostingHistory {
 public:
  explicit PostingHistory(DataStore& files);
  ~PostingHistory();
  PostingHistory(const PostingHistory&) = delete;
  PostingHistory& operator=(const PostingHistory&) = delete;

  // The buffer HistoryFile() reads into and writes from.
  HistoryRunRecord& run_buffer() { return run_; }

  // The highest run number on file; 0 when there is none.
  int32_t LastRun();
  // Every run, oldest first.
  std::vector<HistoryRunRecord> Runs();
  // The run numbered `run` into *out; false when there is none.
  bool GetRun(int32_t run, HistoryRunRecord* out);
  void AddRun(const HistoryRunRecord& run);
  // Rewrites the run of the same number (to mark it undone).
  void PutRun(const HistoryRunRecord& run);
  void AddApplied(const HistoryStepRecord& step);
  // The steps of run `run` in the order they were made; `run` 0: of every
  // run, oldest first.
  std::vector<HistoryStepRecord> Applied(int32_t run);
  // What is wrong with the stored steps of run `run` as values of their
  // fields, one text per fault, each naming the step: "step 2: PMTAMT has
  // no value" (a column without a value, a string not of its width, a
  // number not a number of its field's kind and range). Empty when every
  // step reads as what was written; what the values mean is the reader's
  // to judge.
  std::vector<std::string> StepFaults(int32_t run);

  // For the benchmark that weighs what the history costs a posting run:
  // off, AddRun and AddApplied write nothing. The program never turns it
  // off.
  void SetRecording(bool on) { recording_ = on; }

 private:
  struct Steps;
  DataStore& files_;
  HistoryRunRecord run_;
  std::unique_ptr<Steps> steps_;
  bool recording_ = true;
};

}  // namespace tolva
