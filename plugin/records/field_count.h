#pragma once
// How many fields an aggregate has, worked out by the compiler: the most initialisers its brace
// initialisation takes. A copy between two layouts of one record that names its fields in a list
// checks the list against this, so a field added to either layout and not to the list stops the
// build instead of being dropped by the copy.
//
// What a caller may rely on: for an aggregate without base classes and without array members,
// the number of its non-static data members.

#include <cstddef>
#include <type_traits>

namespace KORAXAppLabel {

namespace field_count_detail {

// Stands for an initialiser of any one field.
struct AnyField {
    template <class T>
    operator T() const;
};

template <class T, class... Fields>
constexpr size_t Count() {
    if constexpr (requires { T{Fields{}..., AnyField{}}; })
        return Count<T, Fields..., AnyField>();
    else
        return sizeof...(Fields);
}

}  // namespace field_count_detail

template <class T>
inline constexpr size_t kFieldCount = field_count_detail::Count<T>();

}  // namespace KORAXAppLabel
