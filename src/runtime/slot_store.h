#pragma once
// A store of objects keyed by their type, one of each type, through which
// higher layers attach their own per-thread objects (the data dictionary's
// file and relation objects, the framework's state) to a thread's context
// without the runtime knowing their types.
//
// Objects are destroyed in the reverse order of their creation, one at a
// time, so that an object's destructor may still find the ones made before it.

#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

namespace brenvik::runtime {

class SlotStore {
 public:
  SlotStore() = default;
  ~SlotStore();
  SlotStore(const SlotStore&) = delete;
  SlotStore& operator=(const SlotStore&) = delete;

  // The T of this store, default-constructed on first use.
  template <class T>
  T& get() {
    if (T* found = find<T>()) return *found;
    return emplace<T>();
  }

  // Makes a new T from `args`, replacing (and destroying) any T already held;
  // a replaced object keeps its place in the destruction order.
  template <class T, class... Args>
  T& emplace(Args&&... args) {
    auto holder = std::make_unique<Typed<T>>(std::forward<Args>(args)...);
    T& value = holder->value;
    put(key_of<T>(), std::move(holder));
    return value;
  }

  // The T held, or null.
  template <class T>
  T* find() {
    Holder* holder = find_holder(key_of<T>());
    return holder != nullptr ? &static_cast<Typed<T>*>(holder)->value : nullptr;
  }

  // Destroys the T held; false when there was none.
  template <class T>
  bool erase() {
    return erase_key(key_of<T>());
  }

  std::size_t size() const { return slots_.size(); }

 private:
  using Key = const void*;

  struct Holder {
    virtual ~Holder() = default;
  };
  template <class T>
  struct Typed final : Holder {
    template <class... Args>
    explicit Typed(Args&&... args) : value(std::forward<Args>(args)...) {}
    T value;
  };

  // One address per type, the same in every translation unit.
  template <class T>
  static Key key_of() {
    static const char key = 0;
    return &key;
  }

  Holder* find_holder(Key key);
  void put(Key key, std::unique_ptr<Holder> holder);
  bool erase_key(Key key);

  std::vector<std::pair<Key, std::unique_ptr<Holder>>> slots_;
};

}  // namespace brenvik::runtime
