// Skin element names (skin/names/) as the skins' Qt interface takes them.
#pragma once

#include <QString>
#include <string>

namespace vermio::testing {

inline QString Name(const char* name) {
  return QString::fromLatin1(name);
}

inline QString Name(const std::string& name) {
  return QString::fromStdString(name);
}

}  // namespace vermio::testing
