// The runtime keeps its own list of the operation codes it sends (it sits
// below the drivers and cannot include them); the two lists must not drift.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "drivers/base/driver_opcode.h"
#include "runtime/file_operation.h"

namespace brenvik::drivers {
namespace {

using runtime::FileOperation;

// Each row of the table names one runtime operation and the driver code it has to equal, and the
// loop compares the two as plain integers. The loop walks this table and not the enums, so an
// operation added on either side is checked only once it has a row here. Renumbering one side
// alone fails the test; renaming or removing a listed enumerator stops it compiling.
TEST(OpcodeAgreement, RuntimeOperationsMatchTheDriverCodes) {
  // Rows are matched by hand on meaning, because the two enums spell their names differently:
  // BuildDynamic stands against BUILDdyn, StartTransaction against STARTRAN, and Eof against EOF_,
  // as plain EOF is a macro of the C standard library. The order of the rows has no effect on the
  // result.
  const std::vector<std::pair<FileOperation, DriverOpcode>> pairs{
      {FileOperation::Add, DriverOpcode::ADD},
      {FileOperation::Bof, DriverOpcode::BOF},
      {FileOperation::BuildFile, DriverOpcode::BUILDfile},
      {FileOperation::Append, DriverOpcode::APPEND},
      {FileOperation::BuildDynamic, DriverOpcode::BUILDdyn},
      {FileOperation::BuildKey, DriverOpcode::BUILDkey},
      {FileOperation::Close, DriverOpcode::CLOSE},
      {FileOperation::Commit, DriverOpcode::COMMIT},
      {FileOperation::Copy, DriverOpcode::COPY},
      {FileOperation::Create, DriverOpcode::CREATE},
      {FileOperation::Delete, DriverOpcode::DELETE},
      {FileOperation::Empty, DriverOpcode::EMPTY},
      {FileOperation::Eof, DriverOpcode::EOF_},
      {FileOperation::GetFileKey, DriverOpcode::GETfilekey},
      {FileOperation::GetFilePointer, DriverOpcode::GETfileptr},
      {FileOperation::GetKeyPointer, DriverOpcode::GETkeyptr},
      {FileOperation::HoldFile, DriverOpcode::HOLDfile},
      {FileOperation::HoldFileSeconds, DriverOpcode::HOLDfilesec},
      {FileOperation::LockFile, DriverOpcode::LOCKfile},
      {FileOperation::LockFileSeconds, DriverOpcode::LOCKfilesec},
      {FileOperation::Logout, DriverOpcode::LOGOUT},
      {FileOperation::Name, DriverOpcode::NAME},
      {FileOperation::Next, DriverOpcode::NEXT},
      {FileOperation::Open, DriverOpcode::OPEN},
      {FileOperation::Pack, DriverOpcode::PACK},
      {FileOperation::PointerFile, DriverOpcode::POINTERfile},
      {FileOperation::PointerKey, DriverOpcode::POINTERkey},
      {FileOperation::Flush, DriverOpcode::FLUSH},
      {FileOperation::Put, DriverOpcode::PUT},
      {FileOperation::Previous, DriverOpcode::PREVIOUS},
      {FileOperation::RecordsFile, DriverOpcode::RECORDSfile},
      {FileOperation::RecordsKey, DriverOpcode::RECORDSkey},
      {FileOperation::BuildDynamicFilter, DriverOpcode::BUILDdynfilter},
      {FileOperation::StartTransaction, DriverOpcode::STARTRAN},
      {FileOperation::Release, DriverOpcode::RELEASE},
      {FileOperation::Remove, DriverOpcode::REMOVE},
      {FileOperation::Rename, DriverOpcode::RENAME},
      {FileOperation::EndTransaction, DriverOpcode::ENDTRAN},
      {FileOperation::Rollback, DriverOpcode::ROLLBACK},
      {FileOperation::SetFile, DriverOpcode::SETfile},
      {FileOperation::SetFileKey, DriverOpcode::SETfilekey},
      {FileOperation::SetFilePointer, DriverOpcode::SETfileptr},
      {FileOperation::SetKey, DriverOpcode::SETkey},
      {FileOperation::SetKeyKey, DriverOpcode::SETkeykey},
      {FileOperation::SetKeyPointer, DriverOpcode::SETkeyptr},
      {FileOperation::SetKeyKeyPointer, DriverOpcode::SETkeykeyptr},
      {FileOperation::Share, DriverOpcode::SHARE},
      {FileOperation::Skip, DriverOpcode::SKIP},
      {FileOperation::Unlock, DriverOpcode::UNLOCK},
      {FileOperation::Bytes, DriverOpcode::BYTES},
      {FileOperation::PutFilePointer, DriverOpcode::PUTfileptr},
      {FileOperation::Stream, DriverOpcode::STREAM},
      {FileOperation::DuplicateKey, DriverOpcode::DUPLICATEkey},
      {FileOperation::Watch, DriverOpcode::WATCH},
      {FileOperation::Send, DriverOpcode::SEND},
      {FileOperation::PositionFile, DriverOpcode::POSITIONfile},
      {FileOperation::PositionKey, DriverOpcode::POSITIONkey},
      {FileOperation::ResetFile, DriverOpcode::RESETfile},
      {FileOperation::ResetKey, DriverOpcode::RESETkey},
      {FileOperation::RegetFile, DriverOpcode::REGETfile},
      {FileOperation::RegetKey, DriverOpcode::REGETkey},
      {FileOperation::SetProperty, DriverOpcode::SET_PROPERTY},
      {FileOperation::GetProperty, DriverOpcode::GET_PROPERTY},
      {FileOperation::Clear, DriverOpcode::CLEAR},
      {FileOperation::SetPropertyKey, DriverOpcode::SETPROPERTYkey},
      {FileOperation::GetPropertyKey, DriverOpcode::GETPROPERTYkey},
      {FileOperation::Destroy, DriverOpcode::DESTROY},
  };
  // A mismatch does not end the loop, since EXPECT_EQ records the failure and carries on. One run
  // therefore lists every row that has drifted, which helps when an insertion in one enum has
  // shifted the codes after it.
  for (const auto& [operation, opcode] : pairs) {
    // The operands are different enum types, so both are cast to int before they are compared,
    // which also makes a failure print numbers. If one side held 24 and the other 25, the message
    // would show both values, followed by the opcode's name from the driver's list to tell which
    // row it was.
    EXPECT_EQ(static_cast<int>(operation), static_cast<int>(opcode)) << opcode_name(opcode);
  }
}

}  // namespace
}  // namespace brenvik::drivers
