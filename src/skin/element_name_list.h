// The names of a family of skin elements, from the names headers' plain
// arrays (skin/names/), as the list the skin surface and click tables take.
#pragma once

#include <QLatin1String>
#include <QStringList>
#include <array>
#include <cstddef>

namespace vermio {

template <std::size_t N>
QStringList ElementNameList(const std::array<const char*, N>& names) {
  QStringList list;
  for (const char* name : names) {
    list << QLatin1String(name);
  }
  return list;
}

}  // namespace vermio
