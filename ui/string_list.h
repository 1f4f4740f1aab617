// String lists as the window library has them: sorted or in insertion order, comparing
// without regard to case; a sorted list ignores an entry equal (ignoring case) to one it holds.
// A sorted list takes the entries of AddStrings as they come and puts them in their places
// when it is next looked at, by sorting them once and merging them with what it holds: the
// list then reads exactly as if each had been added alone, at a cost that grows with its
// size times its logarithm, however many batches it was filled from.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// An entry of a sort of a sorted list: the first bytes of its text folded into a number, then
// its length (capped) in the high half of Rest and its position in the low half.
struct SortEntry {
  std::uint64_t Prefix;
  std::uint64_t Rest;
  std::uint32_t Position() const { return static_cast<std::uint32_t>(Rest); }
};

class StringList {
 public:
  explicit StringList(bool sorted = false) : sorted_(sorted) {}

  bool Sorted() const { return sorted_; }
  // Sorted: inserted at its place unless a case-insensitively equal entry exists (then
  // ignored; returns that entry's index). Unsorted: appended. Returns the entry's index.
  int Add(const std::string& s);
  void AddStrings(const std::vector<std::string>& items);
  void Assign(const std::vector<std::string>& items);  // clear, then Add each
  // The same for views of strings held elsewhere, which the list keeps as views: the strings
  // must stay as they are until the list is next changed or cleared. No string is made for an
  // entry until Items() or operator[] asks for them (a list box takes the views). views is left
  // with unspecified contents (it serves as the sort's room).
  void AssignViews(std::vector<std::string_view>& views);
  void Clear() {
    items_.clear();
    pending_.clear();
    views_.clear();
    viewed_ = false;
    views_made_ = false;
  }
  int Count() const {
    if (viewed_) return static_cast<int>(views_.size());
    Settle();
    return static_cast<int>(items_.size());
  }
  const std::string& operator[](int index) const;  // raises EListError when out of range
  int IndexOf(std::string_view s) const;          // case-insensitive; -1 when absent
  void Delete(int index);                         // raises EListError when out of range
  const std::vector<std::string>& Items() const {
    if (viewed_) {
      MakeItems();
    } else {
      Settle();
    }
    return items_;
  }
  // The entries as views, valid until the list is next changed.
  const std::vector<std::string_view>& Views() const;

  // Case-insensitive ordering as the list uses it (ASCII letters folded).
  static int Compare(std::string_view a, std::string_view b);
  // items as a sorted list holds them after adding them one by one: sorted, and of entries
  // equal but for case only the first.
  static void SortOnce(std::vector<std::string>& items);
  // The same for views of strings held elsewhere.
  static void SortOnce(std::vector<std::string_view>& items);

 private:
  // Puts the pending entries of a sorted list in their places.
  void Settle() const {
    if (!pending_.empty()) Merge();
  }
  void Merge() const;
  // The strings of a list of views, made when first asked for.
  void MakeItems() const;
  // Before a change: a list of views becomes a list of its strings, and views of it go stale.
  void BeginChange();

  bool sorted_;
  // Room for AssignViews' sort, kept from one assignment to the next.
  std::vector<SortEntry> sort_order_;
  std::vector<std::uint64_t> short_keys_;
  std::vector<std::string_view> sorted_views_;
  // The list as it reads; entries taken in but not yet sorted in (sorted lists only).
  mutable std::vector<std::string> items_;
  mutable std::vector<std::string> pending_;
  // The entries as views. While viewed_, they are the list (from AssignViews) and items_ holds
  // their strings only once items_made_; otherwise views of items_, made when Views() is asked
  // while views_made_ is false.
  mutable std::vector<std::string_view> views_;
  bool viewed_ = false;
  mutable bool items_made_ = false;
  mutable bool views_made_ = false;
};

}  // namespace ui
