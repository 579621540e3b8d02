#include "filesys/percent_escape.h"

namespace sortilex {

std::string PercentEscaped(char byte) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  const auto value = static_cast<unsigned char>(byte);
  return {'%', kDigits[value >> 4], kDigits[value & 0x0F]};
}

}  // namespace sortilex
