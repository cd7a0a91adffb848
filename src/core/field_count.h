// The number of fields of a plain aggregate, found at compile time: the
// most initializers it takes. Lets a description of a record's keys be
// checked against the record itself.
#pragma once

#include <cstddef>
#include <utility>

namespace nw {

namespace field_count_detail {

struct AnyField {
  template <class T>
  operator T() const;  // never called: only asked whether a field takes it
};

template <class T, size_t... I>
constexpr bool takes(std::index_sequence<I...>) {
  return requires { T{(void(I), AnyField{})...}; };
}

}  // namespace field_count_detail

template <class T, size_t N = 0>
constexpr size_t field_count() {
  if constexpr (field_count_detail::takes<T>(std::make_index_sequence<N + 1>{})) {
    return field_count<T, N + 1>();
  } else {
    return N;
  }
}

}  // namespace nw
