/*
 * Carries a delete or an update of one record through the files related to it. DeleteWithRelated
 * and UpdateWithRelated hand a tree step to InTransaction, which puts a transaction around it
 * where more than one file may be written. The tree step calls ApplyToRelated for its relations,
 * which finds records with NextRelated and, for a cascade, calls the related object's own tree
 * step. All of this works in the files' record buffers, which the links point into, so values
 * needed later are copied out first. Opening and closing walk the relations too, with a set of
 * visited objects to stop at circles.
 */
#include "framework/file_relations.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "framework/message_numbers.h"
#include "runtime/error_codes.h"
#include "runtime/file_statements.h"
#include "runtime/file_transaction.h"
#include "runtime/thread_context.h"

namespace brenvik::framework {
namespace {

runtime::ErrorState& errors() { return runtime::current_thread_context().errors(); }
int error_code() { return errors().error_code(); }

// How long a delete waits for a record another station holds: attempts a
// pause apart (about three seconds in all), so the wait does not depend on
// the clock.
constexpr int kHeldRecordAttempts = 60;
constexpr std::chrono::milliseconds kHeldRecordPause{50};

// The file whose record another station held, met by the delete that runs
// on this thread (a nested delete runs on another object's behalf).
FileAccess*& held_file() {
  thread_local FileAccess* file = nullptr;
  return file;
}

// Blank-padded texts compare without their trailing blanks.
std::string_view clipped(const std::uint8_t* p, std::size_t n) {
  // The view points into the caller's bytes, so it holds only while they stay as they are. Three
  // bytes of A, B, blank and two bytes of A, B come out equal; blanks alone come out empty.
  std::string_view s(reinterpret_cast<const char*>(p), n);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// While an alias works, its original's buffer holds the alias's record, so
// that the original's links read it; the original's own record comes back
// afterwards.
class AliasBuffer {
 public:
  // The links of a relation point into the original's buffer, which is why the alias's record has
  // to stand there. Both buffers must have the same length, or RestoreBuffer throws. Without an
  // original the object does nothing.
  AliasBuffer(FileAccess& alias, FileAccess* original) : alias_(alias), original_(original) {
    if (original_ == nullptr) return;
    saved_ = original_->SaveBuffer();
    Refresh();
  }
  ~AliasBuffer() {
    if (original_ != nullptr) original_->RestoreBuffer(saved_);
  }
  AliasBuffer(const AliasBuffer&) = delete;
  AliasBuffer& operator=(const AliasBuffer&) = delete;
  void Refresh() {
    if (original_ != nullptr) original_->RestoreBuffer(alias_.SaveBuffer());
  }

 private:
  FileAccess& alias_;
  FileAccess* original_;
  std::vector<std::uint8_t> saved_;
};

}  // namespace

FileRelations::FileRelations() = default;
FileRelations::~FileRelations() = default;

void FileRelations::SetUp() {
  if (file_ == nullptr) throw std::logic_error("FileRelations::SetUp before Init");
  DeclareRelations();
}

void FileRelations::Init(FileAccess& file) { file_ = &file; }

void FileRelations::SetAliasLink(FileRelations& original) { alias_of_ = &original; }

void FileRelations::TearDown() {
  if (file_ != nullptr) file_->TearDown();
  related_.clear();
  relations_.clear();
}

FileAccess& FileRelations::File() const {
  if (file_ == nullptr) throw std::logic_error("FileRelations used before its set-up");
  return *file_;
}

void FileRelations::AddRelated(FileRelations& other) { related_.push_back(&other); }

void FileRelations::AddRelation(FileRelations& related, RelationMode on_update, RelationMode on_delete,
                                runtime::KeyDescriptor& related_key) {
  relations_.push_back({&related, on_update, on_delete, &related_key, {}});
}

void FileRelations::AddLinkLongs(std::uint8_t* this_field, std::uint8_t* related_field, std::size_t bytes) {
  if (relations_.empty()) throw std::logic_error("AddLinkLongs before AddRelation");
  relations_.back().links.push_back({this_field, bytes, related_field, bytes, false});
}

void FileRelations::AddLinkStrings(std::uint8_t* this_field, std::size_t this_length, std::uint8_t* related_field,
                                   std::size_t related_length) {
  if (relations_.empty()) throw std::logic_error("AddLinkStrings before AddRelation");
  relations_.back().links.push_back({this_field, this_length, related_field, related_length, true});
}

const std::vector<FileRelations::Relation>& FileRelations::Relations() const {
  return alias_of_ != nullptr ? alias_of_->relations_ : relations_;
}

// ---- opening ----

int FileRelations::Visit(std::set<FileRelations*>& seen, std::vector<FileRelations*>* opened) {
  // An object already visited answers 0, which ends circles of relations and gives each object at
  // most one open or close per walk.
  if (!seen.insert(this).second) return 0;
  int first_error = 0;
  if (opened != nullptr) {
    if (const int rc = File().Open(); rc != 0) return rc;
    opened->push_back(this);
  } else {
    first_error = File().Close();
  }
  const FileRelations& owner = alias_of_ != nullptr ? *alias_of_ : *this;
  std::vector<FileRelations*> next;
  for (const Relation& r : owner.relations_) next.push_back(r.related);
  next.insert(next.end(), owner.related_.begin(), owner.related_.end());
  for (FileRelations* other : next) {
    const int rc = other->Visit(seen, opened);
    // Opening stops at the first failure, and OpenRelated gives back what was opened. Closing goes
    // on through the remaining files and answers the first error it met.
    if (rc != 0 && opened != nullptr) return rc;
    if (first_error == 0) first_error = rc;
  }
  return first_error;
}

int FileRelations::OpenRelated() {
  std::set<FileRelations*> seen;
  std::vector<FileRelations*> opened;
  const int rc = Visit(seen, &opened);
  if (rc != 0) {
    // The uses this call took are given back, so a failed open leaves none behind.
    const runtime::ErrorState failed = errors().save();
    for (FileRelations* r : opened) r->File().Close();
    errors().restore(failed);
  }
  return rc;
}

int FileRelations::CloseRelated() {
  std::set<FileRelations*> seen;
  return Visit(seen, nullptr);
}

// ---- links ----

std::vector<std::vector<std::uint8_t>> FileRelations::LinkValues(const Relation& relation) {
  std::vector<std::vector<std::uint8_t>> values;
  for (const Link& link : relation.links) values.emplace_back(link.mine, link.mine + link.my_length);
  return values;
}

int FileRelations::NextRelated(const Relation& relation, const std::vector<std::vector<std::uint8_t>>& values) {
  FileAccess& other = relation.related->File();
  runtime::FileControlBlock& fcb = other.File();
  errors().clear_error();
  // The lowest values in the key's remaining fields place the search ahead of the first record
  // with these link values. This relies on the link fields leading the key, as only one record is
  // read and looked at.
  runtime::file_clear(fcb, runtime::kClearLowest);
  for (std::size_t i = 0; i < relation.links.size(); ++i) {
    const Link& link = relation.links[i];
    if (link.text) {
      // A value of AB going to a five-byte field becomes AB and three blanks; a longer value is
      // cut to the field's length.
      std::memset(link.theirs, ' ', link.their_length);
      std::memcpy(link.theirs, values[i].data(), std::min(link.their_length, values[i].size()));
    } else {
      std::memcpy(link.theirs, values[i].data(), link.their_length);
    }
  }
  runtime::file_set_key_key(fcb, *relation.key);
  if (const int rc = error_code(); rc != 0) return rc;
  runtime::file_next(fcb);
  const int rc = error_code();
  if (rc == runtime::kRecordNotAvailable || rc == runtime::kRecordNotFound) return runtime::kRecordNotFound;
  if (rc != 0) return rc;
  // The read may land on a record past the wanted values, so the links are compared with them. A
  // text that was cut to fit matches only when the bytes cut off were blanks, since the full value
  // is compared.
  for (std::size_t i = 0; i < relation.links.size(); ++i) {
    const Link& link = relation.links[i];
    const bool same = link.text ? clipped(link.theirs, link.their_length) ==
                                      clipped(values[i].data(), values[i].size())
                                : std::memcmp(link.theirs, values[i].data(), link.their_length) == 0;
    if (!same) return runtime::kRecordNotFound;
  }
  return 0;
}

// ---- changes ----

void FileRelations::Involved(Change change, std::set<FileRelations*>& seen,
                             std::vector<runtime::FileControlBlock*>& files) {
  if (!seen.insert(this).second) return;
  files.push_back(&File().File());
  for (const Relation& r : Relations()) {
    const RelationMode mode = change == Change::remove ? r.on_delete : r.on_update;
    // Restricted relations are only read, and those with mode none are left alone, so they add no
    // file to the transaction.
    if (mode == RelationMode::clear || mode == RelationMode::cascade) r.related->Involved(change, seen, files);
  }
}

int FileRelations::InTransaction(Change change, int (FileRelations::*step)()) {
  std::set<FileRelations*> seen;
  std::vector<runtime::FileControlBlock*> files;
  Involved(change, seen, files);
  // One file alone gets no transaction, and inside one already running the step just joins it;
  // ending that one is left to whoever began it.
  const bool own = files.size() > 1 && !runtime::transaction_active();
  if (own) {
    const int rc = runtime::logout(1, files);
    if (rc == runtime::kUnsupportedFileDriverFunction) {
      errors().clear_error();
      return (this->*step)();  // files whose drivers keep no transactions
    }
    if (rc != 0) {
      const runtime::ErrorState failed = errors().save();
      RaiseArguments arguments;
      arguments.file = File().Label();
      File().Reporter().Raise(msg::kTransactionCancelled, arguments);
      errors().restore(failed);
      return rc;
    }
  }
  const int rc = (this->*step)();
  if (!own) return rc;
  return runtime::end_transaction(rc);
}

int FileRelations::ApplyToRelated(const Relation& relation, RelationMode mode, Change change,
                                  const std::vector<std::vector<std::uint8_t>>& old_values) {
  // Without links NextRelated would have nothing to compare and would take the first record it
  // read as related.
  if (mode == RelationMode::none || relation.links.empty()) return 0;
  FileRelations& other = *relation.related;
  for (;;) {
    // Each pass searches from the start by the old values and handles one record, so no position
    // has to survive the nested changes, which may move through the same file.
    const int found = NextRelated(relation, old_values);
    if (found == runtime::kRecordNotFound) return 0;
    if (found != 0) return found;
    switch (mode) {
      case RelationMode::restrict: {
        RaiseArguments arguments;
        arguments.file = other.File().Label();
        File().Reporter().Raise(change == Change::remove ? msg::kRestrictedDelete : msg::kRestrictedUpdate,
                                arguments);
        errors().set_error(runtime::kAccessDenied);
        return runtime::kAccessDenied;
      }
      case RelationMode::clear: {
        for (const Link& link : relation.links) std::memset(link.theirs, link.text ? ' ' : 0, link.their_length);
        if (const int rc = other.File().Update(); rc != 0) return rc;
        break;
      }
      case RelationMode::cascade: {
        if (change == Change::remove) {
          if (const int rc = other.DeleteTree(); rc != 0) return rc;
        } else {
          // The new values are this record's link values now.
          for (const Link& link : relation.links) {
            if (link.text) {
              std::memset(link.theirs, ' ', link.their_length);
              std::memcpy(link.theirs, link.mine, std::min(link.my_length, link.their_length));
            } else {
              std::memcpy(link.theirs, link.mine, link.their_length);
            }
          }
          // The record was found by the old value, say 7, and its buffer now holds the new one,
          // say 9. UpdateTree writes it rather than Update, so that its own relations follow in
          // turn.
          if (const int rc = other.UpdateTree(); rc != 0) return rc;
        }
        break;
      }
      case RelationMode::none:
        return 0;
    }
  }
}

// Related records go first and this one last, so a restricted relation can stop the delete before
// its own record is touched.
int FileRelations::DeleteTree() {
  AliasBuffer stand(File(), alias_of_ != nullptr ? &alias_of_->File() : nullptr);
  // The related records are searched by this record's values; the reads of
  // nested deletes leave this buffer alone, but the position is taken first
  // so the record can be read back before its own delete.
  runtime::FileControlBlock& fcb = File().File();
  const std::string position = runtime::file_position(fcb);
  for (const Relation& r : Relations()) {
    if (const int rc = ApplyToRelated(r, r.on_delete, Change::remove, LinkValues(r)); rc != 0) return rc;
  }
  errors().clear_error();
  runtime::file_reget(fcb, position);
  if (const int rc = error_code(); rc != 0) return rc;
  return DeleteReread();
}

int FileRelations::DeleteReread() {
  const int rc = File().TryDeleteRecord();
  if (rc == 0) return 0;
  if (rc == runtime::kRecordNotAvailable) {
    // The record was read an instant ago, so it is there: the driver could
    // not lock it, another station holds it.
    held_file() = &File();
    errors().set_error(runtime::kRecordAlreadyHeld);
    return runtime::kRecordAlreadyHeld;
  }
  File().RaiseDeleteError();
  return rc;
}

int FileRelations::UpdateTree() {
  AliasBuffer stand(File(), alias_of_ != nullptr ? &alias_of_->File() : nullptr);
  bool any = false;
  for (const Relation& r : Relations()) any = any || (r.on_update != RelationMode::none && !r.links.empty());
  if (!any) return File().Update();

  // The links as stored, to find the related records by.
  runtime::FileControlBlock& fcb = File().File();
  // Two versions of the record are needed in one buffer. The changed one is set aside, the stored
  // one is read back to take its link values, then the changed one returns, with Refresh after
  // each move so that an alias's links see the same record.
  const std::vector<std::uint8_t> changed = File().SaveBuffer();
  const std::string position = runtime::file_position(fcb);
  errors().clear_error();
  runtime::file_reget(fcb, position);
  if (const int rc = error_code(); rc != 0) return rc;
  stand.Refresh();
  std::vector<std::vector<std::vector<std::uint8_t>>> old_values;
  for (const Relation& r : Relations()) old_values.push_back(LinkValues(r));
  File().RestoreBuffer(changed);
  stand.Refresh();

  const auto& relations = Relations();
  for (std::size_t i = 0; i < relations.size(); ++i) {
    const Relation& r = relations[i];
    // A relation whose link bytes did not change has nothing to pass on, so editing other fields
    // raises no restriction.
    if (LinkValues(r) == old_values[i]) continue;
    if (const int rc = ApplyToRelated(r, r.on_update, Change::update, old_values[i]); rc != 0) {
      if (r.on_update == RelationMode::restrict) {
        // Restricted links go back to what is stored.
        for (std::size_t k = 0; k < r.links.size(); ++k)
          std::memcpy(r.links[k].mine, old_values[i][k].data(), r.links[k].my_length);
        if (alias_of_ != nullptr) File().RestoreBuffer(alias_of_->File().SaveBuffer());
      }
      return rc;
    }
  }
  errors().clear_error();
  // The searches and nested updates may have moved this file's position, so the record is read
  // once more to be the current one for the write. That read fills the buffer with stored values,
  // so the changes go back over it.
  runtime::file_reget(fcb, position);
  if (const int rc = error_code(); rc != 0) return rc;
  File().RestoreBuffer(changed);
  return File().Update();
}

int FileRelations::DeleteWithRelated() {
  // Each try gives the files back at its end (rolled back or committed).
  const bool may_retry = !runtime::transaction_active();
  for (int attempt = 1;; ++attempt) {
    // Cleared for each try, so a file noted by an earlier one is not taken for the cause of this
    // failure.
    held_file() = nullptr;
    const int rc = InTransaction(Change::remove, &FileRelations::DeleteTree);
    FileAccess* held = held_file();
    if (rc != runtime::kRecordAlreadyHeld || held == nullptr) return rc;
    // Sixty attempts have 59 pauses of 50 ms between them, 2.95 seconds in all. Inside a
    // transaction begun elsewhere the first failure stands, because a try there cannot be rolled
    // back on its own.
    if (!may_retry || attempt >= kHeldRecordAttempts) {
      const runtime::ErrorState failed = errors().save();
      // Raised on the file that was held, which may be a related one, so that the message names
      // the file that stood in the way.
      held->RaiseDeleteError();
      errors().restore(failed);
      return rc;
    }
    std::this_thread::sleep_for(kHeldRecordPause);
  }
}

int FileRelations::UpdateWithRelated() { return InTransaction(Change::update, &FileRelations::UpdateTree); }

}  // namespace brenvik::framework
