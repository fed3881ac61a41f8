// A list with value semantics whose copies share one vector until one of them is changed.
//
// The shield's lists of names are copied often and changed seldom: a hold keeps copies of the
// lists it blocks, the helper's memory is handed from pass to keeper to state file, and the same
// 30,000 host names stand in several places at once. A `SharedList` copies in constant time; the
// first change through a copy that shares its vector gives that copy a vector of its own
// (copy on write), so no holder ever sees another's change.
//
// Reading is as through a `const std::vector<T>&`, to which the list converts. Changing goes
// through `edit()`, or the few vector operations below that call it. Two lists are equal when
// their elements are, in order; lists that share a vector are equal at once.
//
// A list is not safe to change while another thread reads or copies the same list object, as
// for a vector; distinct lists that share a vector may be read, copied and changed on separate
// threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace kova {

template <class T>
class SharedList {
 public:
  using value_type = T;
  using size_type = std::size_t;
  using const_iterator = typename std::vector<T>::const_iterator;
  using iterator = const_iterator;  // reading only; changes go through edit()
  using const_reference = const T&;
  using reference = const T&;

  SharedList() = default;
  SharedList(std::vector<T> items)  // NOLINT: a vector is a list
      : items_(items.empty() ? nullptr : std::make_shared<std::vector<T>>(std::move(items))) {}
  SharedList(std::initializer_list<T> items) : SharedList(std::vector<T>(items)) {}
  template <class It>
  SharedList(It first, It last) : SharedList(std::vector<T>(first, last)) {}

  // The elements, as a vector (an empty one when the list is empty).
  const std::vector<T>& items() const { return items_ ? *items_ : none(); }
  operator const std::vector<T>&() const { return items(); }  // NOLINT: reads as a vector

  const_iterator begin() const { return items().begin(); }
  const_iterator end() const { return items().end(); }
  const_iterator cbegin() const { return begin(); }
  const_iterator cend() const { return end(); }
  std::size_t size() const { return items_ ? items_->size() : 0; }
  bool empty() const { return size() == 0; }
  const T& operator[](std::size_t i) const { return (*items_)[i]; }
  const T& front() const { return items_->front(); }
  const T& back() const { return items_->back(); }
  const T* data() const { return items().data(); }

  // The list's own vector to change: copied first when another list shares it.
  std::vector<T>& edit() {
    if (!items_) {
      items_ = std::make_shared<std::vector<T>>();
    } else if (items_.use_count() > 1) {
      items_ = std::make_shared<std::vector<T>>(*items_);
    } else {
      // The count is read relaxed: what another thread did with the vector before it let its
      // copy go must be seen before the vector is changed here.
      std::atomic_thread_fence(std::memory_order_acquire);
    }
    return *items_;
  }
  void push_back(const T& t) { edit().push_back(t); }
  void push_back(T&& t) { edit().push_back(std::move(t)); }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    return edit().emplace_back(std::forward<Args>(args)...);
  }
  void clear() { items_.reset(); }

  // The elements taken out as a vector, without a copy when no other list shares them; the list
  // is left empty.
  std::vector<T> take() && {
    std::shared_ptr<std::vector<T>> items = std::move(items_);
    if (!items) return {};
    if (items.use_count() > 1) return *items;
    std::atomic_thread_fence(std::memory_order_acquire);  // as in edit()
    return std::move(*items);
  }

  // True when both lists hold the very same vector (then they are equal without a look).
  bool shares(const SharedList& other) const { return items_ == other.items_; }
  // The vector this list shares with its copies, kept alive by the pointer (null for an empty
  // list): the same for two lists exactly when they share.
  std::shared_ptr<const void> identity() const { return items_; }

  friend bool operator==(const SharedList& a, const SharedList& b) {
    return a.items_ == b.items_ || a.items() == b.items();
  }
  friend bool operator==(const SharedList& a, const std::vector<T>& b) { return a.items() == b; }

 private:
  static const std::vector<T>& none() {
    static const std::vector<T> nothing;
    return nothing;
  }

  // Null for an empty list; never changed in place while another list shares it.
  std::shared_ptr<std::vector<T>> items_;
};

}  // namespace kova
