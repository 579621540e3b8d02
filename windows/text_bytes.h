#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace sortilex {

// The engine's strings are bytes. Paths typed into the windows become the
// UTF-8 bytes the host names files with; bytes are shown as UTF-8 when they
// are valid UTF-8 and as Latin-1 otherwise, so a report written in a Windows
// code page still shows every byte as some character.
std::string TextToBytes(const QString& text);
QString BytesToText(std::string_view bytes);

}  // namespace sortilex
