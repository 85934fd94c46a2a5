#pragma once
// What an office's data folder holds, read by the program's own file objects
// on a thread of the test's, after the stations have ended: every payer with
// its two counts, every employee with its payer's number.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "dictionary/program_globals.h"
#include "dictionary/thread_dictionary.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/threads.h"
#include "shell/dictionary_hooks.h"

namespace brenvik::testing {

struct OfficePayer {
  std::string name;
  std::string city;
  std::int64_t on_file = 0;
  std::int64_t slips = 0;
};

struct OfficeEmployee {
  std::int64_t payer = 0;
  std::string surname;
  bool prints = false;
  std::int32_t record = 0;  // its record number in the table file
};

struct OfficeState {
  std::map<std::int64_t, OfficePayer> payers;  // by number
  std::vector<OfficeEmployee> employees;
  std::int32_t transmitters = 0;  // records in the start folder's transmitter file
};

// `folder` (the stations' start and data folder) ends in "/".
inline OfficeState read_office(const std::string& folder) {
  dictionary::ProgramGlobals& g = dictionary::globals();
  g.start_dir.set(folder);
  g.file_parent.set(folder + "T4EP150.BQT");
  g.file_child.set(folder + "T4EC150.BQT");
  shell::RegisterProgramDrivers();
  OfficeState state;
  const int thread = runtime::start_thread([&] {
    dictionary::InitDictionary();
    using dictionary::RecordType;
    dictionary::ThreadDictionary& d = dictionary::thread_dictionary();
    for (RecordType type : {RecordType::Payer, RecordType::Employee}) {
      dictionary::DictionaryFile& file = d.file(type);
      if (file.Open() != 0) {
        ADD_FAILURE() << "cannot open " << file.Label();
        continue;
      }
      runtime::file_set(file.File());
      while (file.TryNext() == 0) {
        const dictionary::RecordView f = file.Fields();
        if (type == RecordType::Payer)
          state.payers[f.integer("AUTOINC")] = {f.text("SLIPNAME_01"), f.text("SLIPCITY"), f.integer("NUMBERONFILE"),
                                                f.integer("NUMBERSLIPST4E")};
        else
          state.employees.push_back({f.integer("PAYERAUTOINC"), f.text("SURNAME_1"), f.integer("PRINT_T4E") == 1,
                                     runtime::file_pointer(file.File())});
      }
      file.Close();
    }
    dictionary::DictionaryFile& tra = d.file(RecordType::Transmitter);
    if (std::filesystem::exists(folder + "Transmtr.BQT") && tra.Open() == 0) {
      state.transmitters = runtime::file_records(tra.File());
      tra.Close();
    }
    dictionary::KillDictionary();
  });
  EXPECT_TRUE(runtime::join_thread(thread));
  return state;
}

}  // namespace brenvik::testing
