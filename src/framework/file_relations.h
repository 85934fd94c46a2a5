#pragma once
// The relation object: one per data file and thread, over that file's file
// object. It knows which files depend on this one and what an update or a
// delete of one of its records does to them.
//
// A relation names the related file's relation object, the effect of an
// update and of a delete (none, clear, restrict, cascade), the related
// file's key through which the related records are found, and the pairs of
// linking fields (this file's field = the related file's field). A related
// record is one whose linking fields hold this record's values.
//   none      leaves related records alone;
//   clear     blanks their linking fields;
//   restrict  refuses the change while one exists (message 33 on delete,
//             34 on update) and changes nothing;
//   cascade   on update gives them the new values, on delete removes each
//             (with its own relations) before the record itself.
// A change that reaches related records runs in one transaction over the
// files involved and is rolled back as a whole when a step fails; the step's
// own message names the file that refused.
//
// A delete that meets a record another station holds (its form is writing
// it, or it counts on it for a moment) waits its turn: the whole delete is
// rolled back, so that the other station can finish with the files, and
// tried again after a pause, for a few seconds; a record still held then is
// refused with message 13 naming the file and "Record Is Already Held".
// Inside a transaction the caller started, nothing can be rolled back on
// its behalf: the delete is tried once.
//
// Opening a file "with its related files" opens it, every file it has a
// relation to and every file listed as related (AddRelated), and theirs in
// turn, each once; closing gives each of those uses back.
//
// An alias (a second handle on another record type's file) links to the
// original's relation object: its relations are the original's, evaluated on
// the alias's record.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

#include "framework/file_access.h"

namespace brenvik::framework {

enum class RelationMode : std::uint8_t { none = 0, clear = 1, restrict = 2, cascade = 3 };

class FileRelations {
 public:
  FileRelations();
  virtual ~FileRelations();
  FileRelations(const FileRelations&) = delete;
  FileRelations& operator=(const FileRelations&) = delete;

  // A derived SetUp calls Init (and SetAliasLink for an alias), then the base,
  // which declares the relations.
  virtual void SetUp();
  void Init(FileAccess& file);
  void SetAliasLink(FileRelations& original);
  virtual void DeclareRelations() {}
  // Tears down the file object and forgets the relations.
  virtual void TearDown();

  // ---- declaring ----
  void AddRelated(FileRelations& other);
  void AddRelation(FileRelations& related, RelationMode on_update, RelationMode on_delete,
                   runtime::KeyDescriptor& related_key);
  // A pair of linking fields of the relation added last: integers of `bytes`
  // bytes (a LONG unless said), or texts of the given lengths. The pointers
  // address the two files' record buffers.
  void AddLinkLongs(std::uint8_t* this_field, std::uint8_t* related_field, std::size_t bytes = 4);
  void AddLinkStrings(std::uint8_t* this_field, std::size_t this_length, std::uint8_t* related_field,
                      std::size_t related_length);

  // ---- using ----
  int OpenRelated();
  int CloseRelated();
  // PUT of the current record, with the update effects on related records.
  int UpdateWithRelated();
  // DELETE of the current record, with the delete effects on related records.
  int DeleteWithRelated();

  FileAccess& File() const;

 private:
  struct Link {
    std::uint8_t* mine = nullptr;
    std::size_t my_length = 0;
    std::uint8_t* theirs = nullptr;
    std::size_t their_length = 0;
    bool text = false;
  };
  struct Relation {
    FileRelations* related = nullptr;
    RelationMode on_update = RelationMode::none;
    RelationMode on_delete = RelationMode::none;
    runtime::KeyDescriptor* key = nullptr;
    std::vector<Link> links;
  };
  enum class Change { update, remove };

  // The relations evaluated for this file (an alias uses its original's).
  const std::vector<Relation>& Relations() const;
  FileRelations& Owner();  // the object whose record the links read

  // Opens (with `opened`, which collects what it opened) or closes this file
  // and its related files, each once.
  int Visit(std::set<FileRelations*>& seen, std::vector<FileRelations*>* opened);
  void Involved(Change change, std::set<FileRelations*>& seen, std::vector<runtime::FileControlBlock*>& files);
  int InTransaction(Change change, int (FileRelations::*step)());
  int DeleteTree();
  int UpdateTree();
  // DELETE of the record just read again: 43, and `held_file_` set, when
  // another station holds it; other failures raise message 13.
  int DeleteReread();
  // Positions the related file on the first record whose linking fields hold
  // `values` (this record's link values as they were); answers 0 when one
  // was read, 35 when none is left, or an error.
  int NextRelated(const Relation& relation, const std::vector<std::vector<std::uint8_t>>& values);
  static std::vector<std::vector<std::uint8_t>> LinkValues(const Relation& relation);
  int ApplyToRelated(const Relation& relation, RelationMode mode, Change change,
                     const std::vector<std::vector<std::uint8_t>>& old_values);

  FileAccess* file_ = nullptr;
  FileRelations* alias_of_ = nullptr;
  std::vector<FileRelations*> related_;
  std::vector<Relation> relations_;
};

}  // namespace brenvik::framework
