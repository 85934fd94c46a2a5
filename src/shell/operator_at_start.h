#pragma once
// The Users table at start: the frame opens it (with its related files) as
// it sets up, makes the only operator current when exactly one exists, and
// closes it again. With no operator or several, G:User keeps its value.

namespace brenvik::shell {

class UsersAtStart {
 public:
  // Opens Users through the thread's relation object.
  UsersAtStart();
  // Closes it when still open.
  ~UsersAtStart();
  UsersAtStart(const UsersAtStart&) = delete;
  UsersAtStart& operator=(const UsersAtStart&) = delete;

  bool opened() const { return open_; }
  // The single-operator rule; does nothing when Users did not open.
  void MakeOnlyOperatorCurrent();
  // A second close does nothing.
  void Close();

 private:
  bool open_ = false;
};

}  // namespace brenvik::shell
