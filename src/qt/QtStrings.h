#pragma once
#include <QString>
#include <string>

namespace velkor {

// The core's UTF-8 texts as Qt strings.
inline QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace velkor
